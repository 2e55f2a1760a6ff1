// A list of the side panel. Qt 6.4 tells assistive technologies that a list's new current item
// took the focus even while the list does not hold it: Orca then speaks the list and takes it for
// the focus, as when the folder list fills at start while "Scrable" holds the focus. This list
// tells them only while it holds the focus; taking the focus, it tells them of its current item.
#pragma once

#include <QListWidget>

namespace morvane {

class ListBox : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace morvane
