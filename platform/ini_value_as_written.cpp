// Reads one line of an INI file as text, past QSettings' reading of commas as list separators.
#include "platform/ini_value_as_written.h"

#include <QFile>

namespace morvane {

namespace {

QStringView withoutBlanksAtEnds(QStringView text) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!text.isEmpty() && blank(text.front())) {
    text = text.sliced(1);
  }
  while (!text.isEmpty() && blank(text.back())) {
    text.chop(1);
  }
  return text;
}

}  // namespace

std::optional<QString> iniValueAsWritten(const QString& fileName, QStringView group,
                                         QStringView key) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QString contents = QString::fromUtf8(file.readAll());
  std::optional<QString> found;
  bool inGroup = false;
  for (QStringView line : QStringView(contents).split(u'\n')) {
    if (line.endsWith(u'\r')) {
      line.chop(1);
    }
    const QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      inGroup = trimmed.sliced(1, trimmed.size() - 2) == group;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (inGroup && equals != -1 && line.first(equals).trimmed() == key) {
      found = withoutBlanksAtEnds(line.sliced(equals + 1)).toString();
    }
  }
  if (found && (found->contains(u'"') || found->contains(u'\\'))) {
    return std::nullopt;
  }
  return found;
}

}  // namespace morvane
