// Message boxes drawn by QMessageBox.
#pragma once

#include "platform/message_boxes.h"

class QWidget;

namespace morvane {

class QtMessageBoxes final : public MessageBoxes {
 public:
  // The boxes are centred on, and modal to, the given window once it is set.
  void setParentWindow(QWidget* window) { parent_ = window; }

  void inform(const QString& text) override;
  bool confirm(const QString& text) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace morvane
