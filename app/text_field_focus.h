// A text field that the keyboard focuses selects its text, and Qt tells assistive technologies of
// that selection and of the caret before it tells them that the field took the focus. Orca takes
// the caret's field for the focus without a word, and the focus report that follows tells it
// nothing new: a player who tabs to a field hears nothing. The field selects its text once the
// focus has been reported, as the next thing the event loop does.
#pragma once

#include <QObject>

class QLineEdit;

namespace morvane {

class TextFieldFocus : public QObject {
 public:
  static void selectAfterReport(QLineEdit& field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace morvane
