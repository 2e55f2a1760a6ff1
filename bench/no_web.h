// A web view and a shell that go nowhere: benchmark runs stay off the network and the desktop.
#pragma once

#include "platform/shell_open.h"
#include "platform/web_view.h"

namespace morvane::bench {

class NoWebView final : public WebView {
 public:
  void navigate(const QString&) override {}
};

class NoShellOpen final : public ShellOpen {
 public:
  void open(const QString&, ShowState) override {}
};

}  // namespace morvane::bench
