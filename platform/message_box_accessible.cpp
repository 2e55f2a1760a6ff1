// The message box's own reading, put before Qt's for QMessageBox alone.
#include "platform/message_box_accessible.h"

#include <QMessageBox>
#include <QRect>
#include <algorithm>

namespace morvane {

namespace {

QAccessibleInterface* createMessageBoxAccessible(const QString& className, QObject* object) {
  // Qt asks with the object's own class name and then with those of its base classes, so a
  // subclass of QMessageBox is matched too; null leaves any other class to Qt's own reading.
  if (className != QLatin1String(QMessageBox::staticMetaObject.className())) {
    return nullptr;
  }
  auto* box = qobject_cast<QMessageBox*>(object);
  // Qt's accessibility cache takes over the new object and deletes it.
  return box != nullptr ? new MessageBoxAccessible(box) : nullptr;
}

}  // namespace

void readMessageBoxesWithTheirText() {
  // The static's initialiser runs on the first call only, so later calls install nothing.
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&createMessageBoxAccessible);
    return true;
  }();
}

MessageBoxAccessible::MessageBoxAccessible(QMessageBox* box)
    : QAccessibleWidget(box, QAccessible::AlertMessage) {}

QString MessageBoxAccessible::message() const {
  // The cast holds because the constructor takes nothing but a QMessageBox. The text is read from
  // the box at each call, so a changed message is never stale.
  return static_cast<const QMessageBox*>(widget())->text();
}

QString MessageBoxAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Name) {
    const QString title = widget()->windowTitle();
    return title.isEmpty() ? message() : title;
  }
  return QAccessibleWidget::text(kind);
}

void* MessageBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) {
    // The cast moves the pointer to the second base class; a bare `this` turned into void* would
    // point at the wrong part of the object.
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QString MessageBoxAccessible::text(int startOffset, int endOffset) const {
  const QString whole = message();
  // A reader asks up to -1 for "to the end".
  const auto count = static_cast<int>(whole.size());
  const int end = endOffset < 0 ? count : std::min(endOffset, count);
  // The end is settled first, at 0 or more, so the clamp's bounds are in order. For "You
  // Finished", 12 characters, offsets 4 and -1 give "Finished", while 20 and 30 both become 12 and
  // give an empty text.
  const int start = std::clamp(startOffset, 0, end);
  return whole.mid(start, end - start);
}

int MessageBoxAccessible::characterCount() const {
  return static_cast<int>(message().size());
}

int MessageBoxAccessible::cursorPosition() const {
  return 0;
}

void MessageBoxAccessible::setCursorPosition(int) {}

int MessageBoxAccessible::selectionCount() const {
  return 0;
}

void MessageBoxAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

void MessageBoxAccessible::addSelection(int, int) {}

void MessageBoxAccessible::removeSelection(int) {}

void MessageBoxAccessible::setSelection(int, int, int) {}

QRect MessageBoxAccessible::characterRect(int) const {
  return {};
}

int MessageBoxAccessible::offsetAtPoint(const QPoint&) const {
  // No character lies at any point, in keeping with the empty rectangles above.
  return -1;
}

void MessageBoxAccessible::scrollToSubstring(int, int) {}

QString MessageBoxAccessible::attributes(int, int* startOffset, int* endOffset) const {
  // One run of plain text, with no attributes of its own.
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

}  // namespace morvane
