// Reads a value's line of an INI file as text, past QSettings' reading of commas as list
// separators. QSettings' reading decides what the value is: a line is taken only where it says
// the same thing but for the spaces around its commas, so no reading of sections, quotes,
// escapes or continued lines here can make the text another than QSettings'.
#include "platform/ini_value_as_written.h"

#include <QFile>
#include <algorithm>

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

bool readsAs(QStringView value, const QStringList& qtParts) {
  const QList<QStringView> parts = value.split(u',');
  return parts.size() == qtParts.size() && std::equal(parts.begin(), parts.end(), qtParts.begin(),
                                                      [](QStringView part, const QString& qt) {
                                                        return withoutBlanksAtEnds(part) == qt;
                                                      });
}

// A text nobody types: what a carriage return or another control character cuts or hides.
bool holdsControl(QStringView text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c != u'\t' && (c.category() == QChar::Other_Control); });
}

}  // namespace

std::optional<QString> iniValueAsWritten(const QString& fileName, QStringView key,
                                         const QStringList& qtParts) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QString contents = QString::fromUtf8(file.readAll());
  std::optional<QStringView> found;
  // QSettings ends a line at a carriage return as at a line feed.
  for (QStringView line : QStringView(contents).tokenize(u'\n')) {
    for (QStringView piece : line.tokenize(u'\r')) {
      const qsizetype comment = piece.indexOf(u';');
      piece = comment == -1 ? piece : piece.first(comment);
      const qsizetype equals = piece.indexOf(u'=');
      if (equals == -1 || withoutBlanksAtEnds(piece.first(equals)) != key) {
        continue;
      }
      const QStringView value = withoutBlanksAtEnds(piece.sliced(equals + 1));
      if (holdsControl(value) || !readsAs(value, qtParts)) {
        continue;
      }
      if (found && *found != value) {
        return std::nullopt;
      }
      found = value;
    }
  }
  if (!found) {
    return std::nullopt;
  }
  return found->toString();
}

}  // namespace morvane
