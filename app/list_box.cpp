// The list view adds nothing to the item view's handling of a new current item but that report.
#include "app/list_box.h"

namespace morvane {

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus()) {
    QListWidget::currentChanged(current, previous);
  } else {
    QAbstractItemView::currentChanged(current, previous);
  }
}

}  // namespace morvane
