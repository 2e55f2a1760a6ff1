// Modal message boxes: the program's only way to speak to the player.
#pragma once

#include <QString>

namespace morvane {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // Text, an OK button only, no icon, titled "Morvane"; returns when the player closes it.
  virtual void inform(const QString& text) = 0;

  // Text with OK and Cancel under an empty title. True only for OK; closing the box is Cancel.
  virtual bool confirm(const QString& text) = 0;
};

}  // namespace morvane
