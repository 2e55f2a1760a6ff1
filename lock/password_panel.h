// The password panel Frame2: opening it, change mode, "Clear", and the decision of "OK", which
// either changes the stored password or puts the board back. The password in effect is the Tag of
// Text2, in its stored form.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace morvane {

class MessageBoxes;
class SettingsStore;

class PasswordPanel {
 public:
  PasswordPanel(QWidget& Frame2, QLineEdit& Text2, QLineEdit& Text3, QLineEdit& Text4,
                SettingsStore& settings, MessageBoxes& boxes, std::function<void()> putBoardBack);

  // "Put it Back", and the end of a picture change: shows the panel as its fields stand.
  void putItBackClick();
  // "Change Password": shows the two new-password fields.
  void changePasswordClick();
  // "Clear".
  void clearClick();
  // "OK".
  void okClick();

  // Hides the new-password fields and the panel, then empties all three fields.
  void FixThis();

  // The last step of the startup sequence: the stored password becomes the one in effect, the
  // empty one when nothing is stored; a store that cannot be read leaves it as it was.
  void loadPassword();

  bool changeMode() const;

 private:
  void changePassword();
  QString passwordInEffect() const;
  void setPasswordInEffect(const QString& stored);

  QWidget& frame2_;
  QLineEdit& text2_;
  QLineEdit& text3_;
  QLineEdit& text4_;
  SettingsStore& settings_;
  MessageBoxes& boxes_;
  std::function<void()> putBoardBack_;
};

}  // namespace morvane
