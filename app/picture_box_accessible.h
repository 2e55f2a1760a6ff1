// What assistive technologies see of a picture box: a box that something clicks reads as a button
// and offers the press action, which clicks it as the mouse would; its name is the box's spoken
// name, and its hidden number label is not there.
#pragma once

#include "app/shown_children_accessible.h"

namespace morvane {

class PictureBox;

class PictureBoxAccessible : public ShownChildrenAccessible {
 public:
  explicit PictureBoxAccessible(PictureBox* box);

  // The factory Qt asks for every object's interface: answers for picture boxes alone.
  static QAccessibleInterface* create(const QString& className, QObject* object);

  QString text(QAccessible::Text t) const override;
  QAccessible::Role role() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  PictureBox& box() const;
};

}  // namespace morvane
