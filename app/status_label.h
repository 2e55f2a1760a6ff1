// A label that assistive technologies read as the window's status bar, its text being its name: a
// screen reader's "read status bar" command reads it on request, and it never speaks by itself.
#pragma once

#include <QLabel>

namespace morvane {

class StatusLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
};

}  // namespace morvane
