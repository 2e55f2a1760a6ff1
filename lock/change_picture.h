// "Change Picture": the file named in Text1 becomes the picture held, and the password panel opens
// so that putting the board back shows it.
#pragma once

class QLineEdit;

namespace morvane {

class MessageBoxes;
class PasswordPanel;
class PictureClip;

class ChangePicture {
 public:
  ChangePicture(const QLineEdit& Text1, PictureClip& PictureClip1, PasswordPanel& panel,
                MessageBoxes& boxes);

  void click();

 private:
  const QLineEdit& text1_;
  PictureClip& clip_;
  PasswordPanel& panel_;
  MessageBoxes& boxes_;
};

}  // namespace morvane
