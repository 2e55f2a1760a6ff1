// WebBrowser1 on Qt WebEngine: a QWebEngineView on an off-the-record profile, so that the engine
// keeps no cache and no cookies on disk. Built into the web view plugin only.
#pragma once

#include <QPointer>
#include <memory>

#include "platform/web_view.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace morvane {

class WebEngineView final : public WebView {
 public:
  // Starts the engine and puts its view into `placeholder`, filling it.
  explicit WebEngineView(QWidget& placeholder);
  ~WebEngineView() override;

  void navigate(const QString& address) override;

 private:
  // The engine wants a profile to outlive its pages, and a page to outlive its view.
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<QWebEnginePage> page_;
  QPointer<QWebEngineView> view_;  // the placeholder owns it and may delete it first
};

}  // namespace morvane
