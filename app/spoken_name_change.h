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

// The same, for the object that holds the focus, whose new name the player must hear. Orca 51
// keeps quiet about a new name much like the old one (a tile's new place differs from its old one
// by a digit), so where Qt can (6.8 and later) the new name is also announced, which readers speak
// as it is; Orca 48 may then say it twice.
void reportFocusedNameChange(QObject& object, const QString& name);

}  // namespace morvane
