// The settings store on QSettings, in a temporary home: what is written is read back from a file
// that is the user's alone, and a store that cannot be reached says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <ostream>

#include "platform/qt_settings_store.h"
#include "support/qt_printers.h"

namespace morvane {
namespace {

constexpr QFile::Permissions kAnyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  }

  QString fileName() const { return home.filePath(QStringLiteral("Morvane/Morvane.conf")); }
  void writeFile(const QByteArray& contents) const {
    ASSERT_TRUE(QDir(home.path()).mkpath("Morvane"));
    QFile file(fileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
  }
  QFile::Permissions modeOfFile() const { return QFile::permissions(fileName()) & kAnyone; }

  QTemporaryDir home;
  QtSettingsStore store;
};

TEST_F(QtSettingsStoreTest, NothingStoredReadsAsNothing) {
  EXPECT_EQ(store.read("LQ"), std::nullopt);
  EXPECT_EQ(store.status(), SettingsStore::Status::Ok);
}

TEST_F(QtSettingsStoreTest, AValueIsWrittenUnderOptToAFileOnlyTheUserMayRead) {
  store.write("LQ", "$argon2id$stored");

  EXPECT_EQ(store.status(), SettingsStore::Status::Ok);
  EXPECT_EQ(store.read("LQ"), "$argon2id$stored");
  EXPECT_EQ(QSettings(fileName(), QSettings::IniFormat).value("Opt/LQ"), "$argon2id$stored");
  EXPECT_EQ(modeOfFile(), kOwnerOnly);
}

TEST_F(QtSettingsStoreTest, AFileOthersMayReadIsMadePrivateBeforeTheWriteAndKeepsItsOtherValues) {
  writeFile("[Opt]\nLQ=plain\nOther=kept\n");
  ASSERT_TRUE(QFile::setPermissions(fileName(), kOwnerOnly | QFile::ReadGroup | QFile::ReadOther));
  EXPECT_EQ(store.read("LQ"), "plain");

  store.write("LQ", "$argon2id$stored");

  EXPECT_EQ(store.status(), SettingsStore::Status::Ok);
  EXPECT_EQ(modeOfFile(), kOwnerOnly);
  EXPECT_EQ(store.read("Other"), "kept");
}

struct StoredCase {
  const char* line;
  const char* read;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
  *out << c.line;
}

class StoredValueTest : public QtSettingsStoreTest,
                        public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, AValueWrittenByHandReadsAsWritten) {
  writeFile(QByteArray("[Opt]\n") + GetParam().line + "\n");
  EXPECT_EQ(store.read("LQ"), GetParam().read);
  EXPECT_EQ(store.status(), SettingsStore::Status::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StoredValueTest,
    ::testing::Values(StoredCase{"LQ=open sesame", "open sesame"},
                      StoredCase{"LQ=open,sesame", "open,sesame"}, StoredCase{"LQ=a,,b,", "a,,b,"},
                      // Spaces around the commas are the password's; those at the line's ends
                      // belong to the file, as in any INI value. Another section's key is not it.
                      StoredCase{"LQ=open, sesame", "open, sesame"},
                      StoredCase{"LQ= a ,\tb ,  c ", "a ,\tb ,  c"},
                      StoredCase{"LQ=open, sesame\n[Later]\nLQ=not, this", "open, sesame"},
                      // A header or a value followed by a comment; QSettings' '@': its escape
                      // of a first '@', and any other '@' the text's own.
                      StoredCase{"LQ=open, sesame\n[Other] ; kept by hand\nLQ=not, this",
                                 "open, sesame"},
                      StoredCase{"LQ=open, sesame ; a comment", "open, sesame"},
                      StoredCase{"LQ=@dmin, 2024", "@dmin, 2024"},
                      StoredCase{"LQ=@@dmin, 2024", "@dmin, 2024"},
                      // As the program writes a hash, and the same hash written without quotes.
                      StoredCase{R"(LQ="$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA")",
                                 "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"},
                      StoredCase{"LQ=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA",
                                 "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"}));

TEST_F(QtSettingsStoreTest, AWriteOverADamagedFileReportsTheWriteItself) {
  QByteArray noise(1 << 20, 0);
  QRandomGenerator(19).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  writeFile(noise);
  EXPECT_EQ(store.read("LQ"), std::nullopt);
  EXPECT_EQ(store.status(), SettingsStore::Status::Failed);

  store.write("LQ", "$argon2id$stored");

  EXPECT_EQ(store.status(), SettingsStore::Status::Ok);
  EXPECT_EQ(QtSettingsStore().read("LQ"), "$argon2id$stored");
  EXPECT_EQ(modeOfFile(), kOwnerOnly);
}

TEST_F(QtSettingsStoreTest, AStoreThatCannotBeOpenedFailsBothWays) {
  // A folder where the file should be: even the superuser cannot read or replace it.
  ASSERT_TRUE(QDir(home.path()).mkpath("Morvane/Morvane.conf"));

  EXPECT_EQ(store.read("LQ"), std::nullopt);
  EXPECT_EQ(store.status(), SettingsStore::Status::Failed);
  store.write("LQ", "$argon2id$stored");
  EXPECT_EQ(store.status(), SettingsStore::Status::Failed);
  store.read("LQ");
  EXPECT_EQ(store.status(), SettingsStore::Status::Failed);
}

}  // namespace
}  // namespace morvane
