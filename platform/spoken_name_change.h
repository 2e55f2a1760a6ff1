// Tells a screen reader that an object's accessible name changed, giving the new name itself.
//
// Qt 6.4's AT-SPI bridge reports a name change with a reference to the object where AT-SPI carries
// the new name as text. Orca speaks the text of such an event and cannot speak a reference, so a
// tile moving under the focus stayed silent. This sends the change in AT-SPI's own form, on the
// bridge's own connection and from the object's own path, so that readers take it for the object's.
#pragma once

class QObject;
class QString;

namespace morvane {

// Nothing is sent while no assistive technology listens.
void reportNameChange(QObject& object, const QString& name);

}  // namespace morvane
