// What the web engine's plugin offers the program: a web view in a placeholder widget. Only the
// plugin links the engine, so the program starts without paying for it.
#pragma once

#include <QtPlugin>
#include <memory>

#include "platform/renderer_limits.h"
#include "platform/web_view.h"

class QWidget;

namespace morvane {

class ShellOpen;

class WebViewFactory {
 public:
  virtual ~WebViewFactory() = default;

  // A web view filling `placeholder`, which owns its widget; the engine starts here. A link the
  // player opens as a new window goes to `browser`; the page's renderer is held to `limits`.
  virtual std::unique_ptr<WebView> createWebView(QWidget& placeholder, ShellOpen& browser,
                                                 RendererLimits limits) = 0;
};

}  // namespace morvane

#define MorvaneWebViewFactory_iid "org.morvane.WebViewFactory/3"
Q_DECLARE_INTERFACE(morvane::WebViewFactory, MorvaneWebViewFactory_iid)
