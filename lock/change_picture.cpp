// Loading the named picture. The tiles keep the old one until the password puts the board back.
#include "lock/change_picture.h"

#include <QLineEdit>
#include <algorithm>

#include "lock/password_panel.h"
#include "lock/picture_file.h"
#include "platform/message_boxes.h"
#include "platform/picture_clip.h"

namespace morvane {

ChangePicture::ChangePicture(const QLineEdit& Text1, PictureClip& PictureClip1,
                             PasswordPanel& panel, MessageBoxes& boxes)
    : text1_(Text1), clip_(PictureClip1), panel_(panel), boxes_(boxes) {}

void ChangePicture::click() {
  const QString typed = text1_.text();
  // Only spaces make the field blank: a tab or another blank may be part of a file's name.
  if (std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c == u' '; })) {
    boxes_.inform(QStringLiteral("Please Specifiy a .bmp file"));
    return;
  }
  // The name as typed: a file's name may begin or end with spaces.
  PictureFile file = readPictureFile(typed);
  if (file.picture.isNull()) {
    boxes_.inform(file.problem);
    return;
  }
  clip_.setPicture(std::move(file.picture));
  panel_.putItBackClick();
}

}  // namespace morvane
