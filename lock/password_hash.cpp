// Hashing and checking passwords with libsodium.
#include "lock/password_hash.h"

#include <sodium.h>

namespace morvane {

namespace {

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::optional<QString> hashPassword(const QString& password) {
  if (!sodiumReady()) {
    return std::nullopt;
  }
  const QByteArray bytes = password.toUtf8();
  char stored[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(stored, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return std::nullopt;
  }
  return QString::fromLatin1(stored);
}

bool isHashedPassword(const QString& stored) {
  // The two forms libsodium's verification reads; we write only the first.
  return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) ||
         stored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

bool passwordMatches(const QString& typed, const QString& stored) {
  if (!isHashedPassword(stored)) {
    return typed == stored;
  }
  if (!sodiumReady()) {
    return false;
  }
  const QByteArray bytes = typed.toUtf8();
  return crypto_pwhash_str_verify(stored.toUtf8().constData(), bytes.constData(),
                                  static_cast<unsigned long long>(bytes.size())) == 0;
}

}  // namespace morvane
