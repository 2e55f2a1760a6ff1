// A web view that records the addresses it is sent to.
#pragma once

#include <QStringList>

#include "platform/web_view.h"

namespace morvane::testing {

class FakeWebView final : public WebView {
 public:
  void navigate(const QString& address) override { addresses.append(address); }

  QStringList addresses;
};

}  // namespace morvane::testing
