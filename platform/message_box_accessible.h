// What assistive technologies see of a message box: an alert titled as the box is, whose text is
// its message. A screen reader announces an alert by its title and then by the words it finds in
// it: Orca 43 reads the labels inside, but Orca 48 reads a label only if it holds three words or
// more, and takes the alert's own text first, so without that text "You Finished" goes unsaid.
// Orca 43 does not look for the alert's text, so it says the message once, as it always did.
#pragma once

#include <QAccessibleWidget>

class QMessageBox;

namespace morvane {

// Makes Qt read every message box of the program through MessageBoxAccessible; once is enough.
void readMessageBoxesWithTheirText();

class MessageBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MessageBoxAccessible(QMessageBox* box);

  void* interface_cast(QAccessible::InterfaceType type) override;

  // Named by its title, as a window is; an untitled box (the exit question) by its message. Qt
  // reads a box's name from its window title or, since 6.8, from a reading of its own, whose
  // answer differs between versions; the program says it itself.
  QString text(QAccessible::Text kind) const override;
  // The message, read only: no caret, no selection, no places on the screen.
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  int selectionCount() const override;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  QString message() const;
};

}  // namespace morvane
