// The web view plugin's entry: the program finds it by its interface and asks it for WebBrowser1.
#include <QObject>

#include "platform/web_view_factory.h"
#include "webview/web_engine_view.h"

namespace morvane {

class WebEnginePlugin final : public QObject, public WebViewFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID MorvaneWebViewFactory_iid)
  Q_INTERFACES(morvane::WebViewFactory)

 public:
  std::unique_ptr<WebView> createWebView(QWidget& placeholder, ShellOpen& browser,
                                         RendererLimits limits) override {
    return std::make_unique<WebEngineView>(placeholder, browser, limits);
  }
};

}  // namespace morvane

#include "web_engine_plugin.moc"
