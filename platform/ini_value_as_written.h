// The text of one key as it stands in an INI file, for a value that QSettings would cut into a
// list at its commas.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace morvane {

// The text after "key=" in the section `group` of the INI file `fileName` (the last such line if
// there are several), without the spaces and tabs at its two ends, which no INI value keeps.
// Nothing when the file cannot be read, holds no such line, or the text holds quotes or
// backslashes: those are QSettings' own notation, read only by QSettings.
std::optional<QString> iniValueAsWritten(const QString& fileName, QStringView group,
                                         QStringView key);

}  // namespace morvane
