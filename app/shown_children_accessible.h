// What assistive technologies see of a widget that holds controls: the children that are shown,
// and no others. Qt lists hidden children too, so a screen reader would find, read and press
// controls that the player never sees.
#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace morvane {

class ShownChildrenAccessible : public QAccessibleWidget {
 public:
  ShownChildrenAccessible(QWidget* widget, QAccessible::Role role);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QList<QWidget*> shownChildren() const;
};

}  // namespace morvane
