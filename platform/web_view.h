// The embedded web view WebBrowser1 as the program uses it: navigate to an address and forget.
#pragma once

#include <QString>
#include <functional>

namespace morvane {

class WebView {
 public:
  virtual ~WebView() = default;

  // Starts loading `address`, passed alone; whatever comes of it is the view's affair.
  virtual void navigate(const QString& address) = 0;

  // Runs `work` once the view's engine has started, or at once when it has nothing to start.
  // Work that would share the processors with the engine's start, which holds the window while it
  // runs, waits for it.
  virtual void whenStarted(std::function<void()> work) { work(); }
};

}  // namespace morvane
