// A web view that records the addresses it is sent to, and whose engine's start can be held.
#pragma once

#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "platform/web_view.h"

namespace morvane::testing {

class FakeWebView final : public WebView {
 public:
  void navigate(const QString& address) override { addresses.append(address); }

  void whenStarted(std::function<void()> work) override {
    if (startHeld) {
      waitingForStart.push_back(std::move(work));
    } else {
      work();
    }
  }

  // Ends a start held with startHeld.
  void finishStart() {
    startHeld = false;
    for (std::function<void()>& work : std::exchange(waitingForStart, {})) {
      work();
    }
  }

  QStringList addresses;
  bool startHeld = false;  // the engine still starting
  std::vector<std::function<void()>> waitingForStart;
};

}  // namespace morvane::testing
