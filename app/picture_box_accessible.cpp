// The press action runs the click from the event loop, as a button's press action does: an
// assistive technology's request is answered at once even when the click opens a modal message.
#include "app/picture_box_accessible.h"

#include <QMetaObject>

#include "app/picture_box.h"

namespace morvane {

PictureBoxAccessible::PictureBoxAccessible(PictureBox* box)
    : ShownChildrenAccessible(box, QAccessible::Client) {}

QAccessibleInterface* PictureBoxAccessible::create(const QString& className, QObject* object) {
  if (className != QLatin1String(PictureBox::staticMetaObject.className())) {
    return nullptr;
  }
  auto* box = qobject_cast<PictureBox*>(object);
  return box == nullptr ? nullptr : new PictureBoxAccessible(box);
}

PictureBox& PictureBoxAccessible::box() const {
  return *static_cast<PictureBox*>(widget());
}

QString PictureBoxAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name && !box().spokenName().isEmpty()) {
    return box().spokenName();
  }
  return ShownChildrenAccessible::text(t);
}

QAccessible::Role PictureBoxAccessible::role() const {
  return box().clickable() ? QAccessible::Button : ShownChildrenAccessible::role();
}

QStringList PictureBoxAccessible::actionNames() const {
  QStringList names = ShownChildrenAccessible::actionNames();
  if (box().clickable()) {
    names.prepend(pressAction());
  }
  return names;
}

void PictureBoxAccessible::doAction(const QString& actionName) {
  if (actionName == pressAction() && box().clickable()) {
    QMetaObject::invokeMethod(&box(), &PictureBox::click, Qt::QueuedConnection);
    return;
  }
  ShownChildrenAccessible::doAction(actionName);
}

}  // namespace morvane
