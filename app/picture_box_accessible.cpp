// The press action runs the click from the event loop, as a button's press action does: an
// assistive technology's request is answered at once even when the click opens a modal message.
#include "app/picture_box_accessible.h"

#include <QMetaObject>

#include "app/picture_box.h"

namespace morvane {

PictureBoxAccessible::PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box) {}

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

QAccessible::Role PictureBoxAccessible::role() const {
  return box().clickable() ? QAccessible::Button : QAccessibleWidget::role();
}

QStringList PictureBoxAccessible::actionNames() const {
  QStringList names = QAccessibleWidget::actionNames();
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
  QAccessibleWidget::doAction(actionName);
}

}  // namespace morvane
