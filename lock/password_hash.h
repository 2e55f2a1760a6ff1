// Passwords as the store keeps them: libsodium's self-describing Argon2id string, or the plain
// text an older store may hold.
#pragma once

#include <QString>
#include <optional>

namespace morvane {

// The stored form of `password`: salted, Argon2id at libsodium's interactive limits (about a tenth
// of a second and 64 MiB). Nothing when it could not be made, for want of memory.
std::optional<QString> hashPassword(const QString& password);

// Whether a stored text is a hash rather than a plain password.
bool isHashedPassword(const QString& stored);

// Whether `typed` is the password `stored` holds: by its hash, or, for a plain password (the empty
// one included), character for character.
bool passwordMatches(const QString& typed, const QString& stored);

}  // namespace morvane
