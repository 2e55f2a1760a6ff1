// What assistive technologies see of a picture box: a box that something clicks reads as a button
// and offers the press action, which clicks it as the mouse would.
#pragma once

#include <QAccessibleWidget>

namespace morvane {

class PictureBox;

class PictureBoxAccessible : public QAccessibleWidget {
 public:
  explicit PictureBoxAccessible(PictureBox* box);

  // The factory Qt asks for every object's interface: answers for picture boxes alone.
  static QAccessibleInterface* create(const QString& className, QObject* object);

  QAccessible::Role role() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  PictureBox& box() const;
};

}  // namespace morvane
