// WebBrowser1 on Qt WebEngine: a QWebEngineView on an off-the-record profile, so that the engine
// keeps no cache and no cookies on disk, showing the panel's page. Built into the web view plugin
// only.
//
// The engine starts in two turns of the event loop: its profile first, which starts the engine
// itself, then the page, the view and the first load. Between them the window handles what came
// in meanwhile, so the longest the player waits is the engine's own start, not that and the first
// load together.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/renderer_limits.h"
#include "platform/web_view.h"

class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace morvane {

class PageNetworkBound;
class PanelWebPage;
class RendererSilenceWatch;
class RendererUsageWatch;
class ShellOpen;

class WebEngineView final : public QObject, public WebView {
  Q_OBJECT

 public:
  // Starts the engine, and on the event loop's next turn puts its view into `placeholder`, filling
  // it. Links the player opens as new windows go to `browser`; the page's renderer is held to
  // `limits`.
  WebEngineView(QWidget& placeholder, ShellOpen& browser, RendererLimits limits);
  ~WebEngineView() override;

  // An address asked for before the view exists is held, and loaded once it does. A renderer
  // that does not let the page go promptly is ended: the newest address always loads.
  void navigate(const QString& address) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makeView(QWidget& placeholder, ShellOpen& browser);
  // The page's renderer cannot be watched, for `why`: nothing is.
  void pageBoundsOff(const QString& why);

  // The engine wants a profile to outlive its pages, and a page to outlive its view.
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<PanelWebPage> page_;
  // They watch page_, so go before it.
  std::unique_ptr<RendererSilenceWatch> silenceWatch_;
  std::unique_ptr<RendererUsageWatch> usageWatch_;
  std::unique_ptr<PageNetworkBound> networkBound_;
  QPointer<QWebEngineView> view_;  // the placeholder owns it and may delete it first
  QString heldAddress_;
  RendererLimits limits_;
};

}  // namespace morvane
