// A default browser that records what it is asked to open, and how.
#pragma once

#include <QString>
#include <vector>

#include "platform/shell_open.h"

namespace morvane::testing {

struct OpenRequest {
  QString address;
  ShowState show;
  bool operator==(const OpenRequest&) const = default;
};

class FakeShellOpen final : public ShellOpen {
 public:
  void open(const QString& address, ShowState show) override { opened.push_back({address, show}); }

  std::vector<OpenRequest> opened;
};

}  // namespace morvane::testing
