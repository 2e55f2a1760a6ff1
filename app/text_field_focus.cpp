// The field handles the focus as after a click, which selects nothing, and then selects its text
// as a Tab would have, while it still holds the focus.
#include "app/text_field_focus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace morvane {

void TextFieldFocus::selectAfterReport(QLineEdit& field) {
  static TextFieldFocus filter;
  field.installEventFilter(&filter);
}

bool TextFieldFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn) {
    return QObject::eventFilter(watched, event);
  }
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
      reason != Qt::ShortcutFocusReason) {
    return QObject::eventFilter(watched, event);
  }
  auto* field = static_cast<QLineEdit*>(watched);
  QFocusEvent withoutSelecting(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(field, &withoutSelecting);
  QTimer::singleShot(0, field, [field = QPointer<QLineEdit>(field)] {
    if (field != nullptr && field->hasFocus() && !field->hasSelectedText()) {
      field->selectAll();
    }
  });
  return true;
}

}  // namespace morvane
