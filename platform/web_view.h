// The embedded web view WebBrowser1 as the program uses it: navigate to an address and forget.
#pragma once

#include <QString>

namespace morvane {

class WebView {
 public:
  virtual ~WebView() = default;

  // Starts loading `address`, passed alone; whatever comes of it is the view's affair.
  virtual void navigate(const QString& address) = 0;
};

}  // namespace morvane
