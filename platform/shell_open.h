// Opening a web address in the user's default browser, as the desktop shell's open request does.
#pragma once

#include <QString>

namespace morvane {

// The shell's show commands.
enum class ShowState {
  Normal = 1,
  Minimized = 6,
};

class ShellOpen {
 public:
  virtual ~ShellOpen() = default;

  // Asks the default browser to open `address` in a window of the given state; the outcome is
  // neither reported nor awaited.
  virtual void open(const QString& address, ShowState show) = 0;
};

}  // namespace morvane
