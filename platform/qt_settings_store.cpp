// Reading and writing the settings through QSettings. Each call opens the store afresh, so a read
// sees what is on disk now and a write is on disk when it returns.
#include "platform/qt_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/ini_value_as_written.h"

namespace morvane {

namespace {

constexpr auto kGroup = "Opt";

QString organisation() {
  return QStringLiteral("Morvane");
}

// The store holds the password's hash: the file is the user's alone. QSettings replaces the file
// through a save file that keeps the permissions of the one it replaces, so the file is made
// private before the first write rather than after it.
bool makePrivate(const QString& fileName) {
  constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  if (QFileInfo::exists(fileName)) {
    return QFile::setPermissions(fileName, kOwnerOnly);
  }
  if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) {
    return false;
  }
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
}

}  // namespace

std::optional<QString> QtSettingsStore::read(const QString& key) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation(), organisation());
  if (settings.status() != QSettings::NoError) {
    status_ = Status::Failed;
    return std::nullopt;
  }
  status_ = Status::Ok;
  settings.beginGroup(QLatin1String(kGroup));
  const QVariant value = settings.value(key);
  if (!value.isValid()) {
    return std::nullopt;
  }
  // Qt writes a text with commas in quotes; one written by hand without them ("open, sesame")
  // reads as a list of texts, which as a single text would be empty, and without the spaces around
  // its commas. A part that begins with '@' ("@dmin, 2024") makes it a list of values instead,
  // which is as empty. The password is QSettings' reading, rejoined at the commas; its own line
  // gives back only the spaces around them, where that line reads exactly as QSettings read it.
  if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
    QStringList parts;
    for (const QVariant& part : value.toList()) {
      parts.append(part.toString());
    }
    if (std::optional<QString> written = iniValueAsWritten(settings.fileName(), key, parts)) {
      return written;
    }
    return parts.join(u',');
  }
  return value.toString();
}

void QtSettingsStore::write(const QString& key, const QString& value) {
  // Qt writes over a file it cannot parse, rewritten with what it made of it, and then reports the
  // parse (FormatError) in place of the write's own outcome. Such a file is damaged beyond what a
  // rewrite mends, so it is replaced by one holding this value alone, whose write tells the truth.
  for (int attempt = 0; attempt < 2; ++attempt) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation(),
                       organisation());
    if (settings.status() == QSettings::AccessError || !makePrivate(settings.fileName())) {
      break;
    }
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::FormatError) {
      status_ = settings.status() == QSettings::NoError ? Status::Ok : Status::Failed;
      return;
    }
    if (!QFile::remove(settings.fileName())) {
      break;
    }
  }
  status_ = Status::Failed;
}

}  // namespace morvane
