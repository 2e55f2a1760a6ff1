// Hashing and checking passwords with libsodium.
#include "lock/password_hash.h"

#include <sodium.h>

#include <QRegularExpression>

namespace morvane {

namespace {

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A stored hash names its own cost in memory and passes. One the program did not write could ask
// for gigabytes and minutes at every check; anything dearer than what it writes is refused
// unchecked, so a damaged settings file cannot stall or exhaust the machine.
bool costWithinWhatWeWrite(const QString& stored) {
  static const QRegularExpression cost(
      QStringLiteral(R"(^\$argon2id?\$v=\d+\$m=(\d{1,10}),t=(\d{1,10}),p=(\d{1,10})\$)"));
  const QRegularExpressionMatch match = cost.match(stored);
  if (!match.hasMatch()) {
    return false;
  }
  const qulonglong kibibytes = match.captured(1).toULongLong();
  const qulonglong passes = match.captured(2).toULongLong();
  const qulonglong lanes = match.captured(3).toULongLong();
  return kibibytes * 1024 <= crypto_pwhash_MEMLIMIT_INTERACTIVE &&
         passes <= crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE && lanes == 1;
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
  if (!sodiumReady() || !costWithinWhatWeWrite(stored)) {
    return false;
  }
  const QByteArray bytes = typed.toUtf8();
  return crypto_pwhash_str_verify(stored.toUtf8().constData(), bytes.constData(),
                                  static_cast<unsigned long long>(bytes.size())) == 0;
}

}  // namespace morvane
