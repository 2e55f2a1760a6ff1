// Reads one line of an INI file as text, past QSettings' reading of commas as list separators.
// The file is read by QSettings' own rules for what is not the value's: a ';' outside quotes
// begins a comment, a line that begins with '[' names a section up to its first ']', and the
// key is what stands before the first '='.
#include "platform/ini_value_as_written.h"

#include <QFile>
#include <QRegularExpression>
#include <utility>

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

// The line up to its comment: a ';' that no quote holds and no backslash escapes.
QStringView withoutComment(QStringView line) {
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'\\') {
      ++i;
    } else if (line[i] == u'"') {
      quoted = !quoted;
    } else if (line[i] == u';' && !quoted) {
      return line.first(i);
    }
  }
  return line;
}

// Each of the value's parts between commas that begins with '@' is QSettings' notation: "@@" for
// a text that begins with '@', or a typed value ("@ByteArray(...)", "@Variant(...)", ...), which
// only QSettings reads. Any other '@' is the text's own, as QSettings takes it too.
std::optional<QString> withQtAtSigns(QStringView value) {
  static const QRegularExpression typed(
      QStringLiteral(R"(^@(ByteArray|String|Variant|DateTime|Rect|Size|Point|Invalid)\(.*\)$)"));
  QString text;
  bool first = true;
  for (const QStringView part : value.split(u',')) {
    if (!std::exchange(first, false)) {
      text += u',';
    }
    const QStringView word = withoutBlanksAtEnds(part);
    if (typed.match(word.toString()).hasMatch()) {
      return std::nullopt;
    }
    if (word.startsWith(u"@@")) {
      const qsizetype at = part.indexOf(u'@');
      text += part.first(at);
      text += part.sliced(at + 1);
    } else {
      text += part;
    }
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
    line = withoutComment(line).trimmed();
    if (line.startsWith(u'[')) {
      const qsizetype end = line.indexOf(u']');
      inGroup = line.sliced(1, (end == -1 ? line.size() : end) - 1) == group;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (inGroup && equals != -1 && line.first(equals).trimmed() == key) {
      found = withoutBlanksAtEnds(line.sliced(equals + 1)).toString();
    }
  }
  if (!found || found->contains(u'"') || found->contains(u'\\')) {
    return std::nullopt;
  }
  return withQtAtSigns(*found);
}

}  // namespace morvane
