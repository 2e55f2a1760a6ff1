// QMessageBox with the program's titles and buttons.
#include "platform/qt_message_boxes.h"

#include <QMessageBox>

#include "platform/message_box_accessible.h"
#include "platform/x11_window_title.h"

namespace morvane {

// Blocks in exec() until the box is closed, while a nested event loop keeps delivering events to
// the rest of the program.
void QtMessageBoxes::inform(const QString& text) {
  readMessageBoxesWithTheirText();
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Morvane"), text, QMessageBox::Ok, parent_);
  box.exec();
}

bool QtMessageBoxes::confirm(const QString& text) {
  readMessageBoxesWithTheirText();
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                  parent_);
  box.setDefaultButton(QMessageBox::Ok);
  // Escape or closing the window counts as Cancel, so confirm() then returns false.
  box.setEscapeButton(QMessageBox::Cancel);
  // Done before exec(), which returns only after the box has gone.
  keepUntitledOnX11(box);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace morvane
