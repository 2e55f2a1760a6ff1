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
  const char* file;
  const char* read;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
  *out << c.file;
}

// QSettings' own reading of the password: a text, or the parts of a list.
QStringList qtReading(const QString& fileName) {
  const QVariant value = QSettings(fileName, QSettings::IniFormat).value("Opt/LQ");
  QStringList parts;
  for (const QVariant& part : value.toList()) {
    parts.append(part.toString());
  }
  return value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList
             ? parts
             : QStringList{value.toString()};
}

QStringList partsWithoutBlanks(const QString& text) {
  QStringList parts = text.split(u',');
  for (QString& part : parts) {
    while (part.startsWith(u' ') || part.startsWith(u'\t')) {
      part.remove(0, 1);
    }
    while (part.endsWith(u' ') || part.endsWith(u'\t')) {
      part.chop(1);
    }
  }
  return parts;
}

class StoredValueTest : public QtSettingsStoreTest,
                        public ::testing::WithParamInterface<StoredCase> {};

// Whatever the file holds, the password is the one QSettings reads, at most with the spaces that
// stood around its commas given back.
TEST_P(StoredValueTest, AValueWrittenByHandReadsAsQSettingsReadsIt) {
  writeFile(GetParam().file);
  const std::optional<QString> read = store.read("LQ");
  EXPECT_EQ(read, GetParam().read);
  EXPECT_EQ(store.status(), SettingsStore::Status::Ok);
  const QStringList qt = qtReading(fileName());
  if (qt.size() > 1) {
    EXPECT_EQ(partsWithoutBlanks(read.value_or("")), qt);
  } else {
    EXPECT_EQ(read.value_or(""), qt.value(0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredValueTest,
    ::testing::Values(
        StoredCase{"[Opt]\nLQ=open sesame\n", "open sesame"},
        StoredCase{"[Opt]\nLQ=open,sesame\n", "open,sesame"},
        StoredCase{"[Opt]\nLQ=a,,b,\n", "a,,b,"},
        // Spaces around the commas are the password's; those at the line's ends belong to the
        // file, as in any INI value. Another section's key is not it.
        StoredCase{"[Opt]\nLQ=open, sesame\n", "open, sesame"},
        StoredCase{"[Opt]\nLQ= a ,\tb ,  c \n", "a ,\tb ,  c"},
        StoredCase{"[Opt]\nLQ=open, sesame\n[Later]\nLQ=not, this\n", "open, sesame"},
        StoredCase{"[Opt]\nLQ=open, sesame\n[Other] ; kept by hand\nLQ=not, this\n",
                   "open, sesame"},
        StoredCase{"[Opt]\nLQ=open, sesame ; a comment\n", "open, sesame"},
        // Two lines that QSettings reads alike but for their spaces: which is meant is QSettings'
        // to say, and it says neither.
        StoredCase{"[Opt]\nLQ=open, sesame\n[Later]\nLQ=open,  sesame\n", "open,sesame"},
        // QSettings' '@': a part that begins with one makes a list of values, each still the
        // text; its escape of a first '@' is QSettings' notation, read by QSettings alone.
        StoredCase{"[Opt]\nLQ=@dmin, 2024\n", "@dmin, 2024"},
        StoredCase{"[Opt]\nLQ=@@dmin, 2024\n", "@dmin,2024"},
        StoredCase{"[Opt]\nLQ=@ByteArray(open), sesame\n", "open,sesame"},
        // As the program writes a hash, and the same hash written without quotes.
        StoredCase{"[Opt]\nLQ=\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\"\n",
                   "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"},
        StoredCase{"[Opt]\nLQ=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\n",
                   "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"},
        // A note whose line ends in a backslash runs on into the next line, and a quoted one
        // over two lines holds the next: neither "LQ=" is a key.
        StoredCase{"[Opt]\nLQ=secret, word\nNote=see \\\nLQ=\n", "secret, word"},
        StoredCase{"[Opt]\nLQ=secret, word\nNote=\"see\nLQ=\n\"\n", "secret, word"},
        // A continued line swallows the next section's header: the key after it is the
        // earlier section's, and "[Opt]" no section.
        StoredCase{"[Opt]\nLQ=open, sesame\n[Other]\nNote=see \\\n[Opt]\nLQ=\n", "open, sesame"},
        // Sections and keys in Qt's '%' escapes, and a section named with spaces inside its
        // brackets.
        StoredCase{"[Opt]\nLQ=right, one\n[O%70t]\nL%51=wrong, two\n", "wrong,two"},
        StoredCase{"[ Opt ]\nLQ=open, sesame\n", "open, sesame"},
        // A carriage return ends a line for QSettings as a line feed does.
        StoredCase{"[Opt]\nLQ=right, one\rLQ=wrong, two\n", "wrong, two"}));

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
