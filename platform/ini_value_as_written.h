// The text of one key as it stands in an INI file, for a value that QSettings has cut into a list
// at its commas.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace morvane {

// The text after "key=" on a line of the INI file `fileName`, up to a ';' and without the spaces
// and tabs at its two ends, whose parts between commas, each without the spaces and tabs at its
// ends, are exactly `qtParts`: QSettings' own reading of the key, given back with the spaces it
// drops around the commas. Nothing when the file cannot be read, when no line reads so, when such
// lines differ in their spaces, or when the text holds a control character other than a tab.
std::optional<QString> iniValueAsWritten(const QString& fileName, QStringView key,
                                         const QStringList& qtParts);

}  // namespace morvane
