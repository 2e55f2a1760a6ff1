// QMessageBox with the program's titles and buttons.
#include "platform/qt_message_boxes.h"

#include <QMessageBox>

#include "platform/x11_window_title.h"

namespace morvane {

namespace {

// A screen reader announces a box by its title and then by its description, or failing that by
// the labels it finds inside; Orca 48 passes over a label of fewer than three words, which would
// leave "You Finished" unsaid. The text is what the box is about, so it is its description too.
void describeByText(QMessageBox& box, const QString& text) {
  box.setAccessibleDescription(text);
}

}  // namespace

void QtMessageBoxes::inform(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Morvane"), text, QMessageBox::Ok, parent_);
  describeByText(box, text);
  box.exec();
}

bool QtMessageBoxes::confirm(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                  parent_);
  describeByText(box, text);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  keepUntitledOnX11(box);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace morvane
