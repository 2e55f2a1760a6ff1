// Stored passwords: the hashed form and the plain one of an older store.
#include <gtest/gtest.h>

#include <sodium.h>

#include "lock/password_hash.h"
#include "support/qt_printers.h"

namespace morvane {
namespace {

TEST(PasswordHash, IsLibsodiumsSaltedArgon2idString) {
  const auto first = hashPassword("Secret");
  const auto second = hashPassword("Secret");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << first->toStdString();
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(isHashedPassword(*first));
  EXPECT_TRUE(passwordMatches("Secret", *first));
  EXPECT_TRUE(passwordMatches("Secret", *second));
}

struct MatchCase {
  const char* typed;
  bool matches;
};

// Letter case counts and nothing is trimmed, hashed or plain.
constexpr MatchCase kAgainstSecret[] = {
    {"Secret", true}, {"secret", false}, {"Secret ", false}, {" Secret", false}, {"", false},
};

TEST(PasswordHash, TypedTextMatchesExactlyWhetherStoredHashedOrPlain) {
  const auto hashed = hashPassword("Secret");
  ASSERT_TRUE(hashed);
  for (const QString& stored : {*hashed, QStringLiteral("Secret")}) {
    for (const MatchCase& c : kAgainstSecret) {
      SCOPED_TRACE(::testing::Message() << '"' << c.typed << "\" against " << stored.toStdString());
      EXPECT_EQ(passwordMatches(c.typed, stored), c.matches);
    }
  }
}

TEST(PasswordHash, AnythingElseStoredIsAPlainPassword) {
  for (const char* plain : {"", "Secret", "argon2id$", "$2y$10$abc"}) {
    EXPECT_FALSE(isHashedPassword(plain)) << plain;
    EXPECT_TRUE(passwordMatches(plain, plain)) << plain;
  }
  // In the hashed form but not a hash of anything: nothing matches it, not even itself.
  EXPECT_FALSE(passwordMatches("$argon2id$broken", "$argon2id$broken"));
}

TEST(PasswordHash, AStoredHashDearerThanWhatTheProgramWritesIsRefusedUnchecked) {
  // Made at libsodium's moderate limits (256 MiB), four times what the program writes.
  const QByteArray password = "Secret";
  char dearer[crypto_pwhash_STRBYTES];
  ASSERT_EQ(sodium_init() >= 0, true);
  ASSERT_EQ(crypto_pwhash_str(dearer, password.constData(), password.size(),
                              crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE),
            0);
  EXPECT_TRUE(isHashedPassword(dearer));
  EXPECT_FALSE(passwordMatches("Secret", dearer));
  // A damaged cost that would ask for terabytes is refused the same way.
  EXPECT_FALSE(
      passwordMatches("Secret", "$argon2id$v=19$m=4294967295,t=4294967295,p=1$c2FsdA$aGFzaA"));
}

}  // namespace
}  // namespace morvane
