// The default browser reached through QDesktopServices.
#pragma once

#include "platform/shell_open.h"

namespace morvane {

class QtShellOpen final : public ShellOpen {
 public:
  void open(const QString& address, ShowState show) override;
};

}  // namespace morvane
