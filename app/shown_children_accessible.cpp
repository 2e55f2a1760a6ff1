// A child hidden on its own counts as hidden, and so does everything inside it: a hidden panel's
// fields are never reached, as its own list leaves them out.
#include "app/shown_children_accessible.h"

#include <QWidget>

namespace morvane {

ShownChildrenAccessible::ShownChildrenAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

QList<QWidget*> ShownChildrenAccessible::shownChildren() const {
  QList<QWidget*> shown;
  for (QObject* object : widget()->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // Windows of their own, such as a message box, are the application's children, as Qt has it.
    if (child != nullptr && !child->isWindow() && !child->isHidden()) {
      shown.append(child);
    }
  }
  return shown;
}

int ShownChildrenAccessible::childCount() const {
  return static_cast<int>(shownChildren().size());
}

QAccessibleInterface* ShownChildrenAccessible::child(int index) const {
  const QList<QWidget*> shown = shownChildren();
  if (index < 0 || index >= shown.size()) {
    return nullptr;
  }
  return QAccessible::queryAccessibleInterface(shown.at(index));
}

int ShownChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) {
    return -1;
  }
  return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}

}  // namespace morvane
