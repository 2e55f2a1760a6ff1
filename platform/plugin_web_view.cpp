// Loading the web engine's plugin once the window is on screen.
#include "platform/plugin_web_view.h"

#include <QDir>
#include <QEvent>
#include <QPluginLoader>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/engine_environment.h"
#include "platform/web_view_factory.h"

namespace morvane {

namespace {

constexpr char kPluginName[] = "morvane_webview";

}  // namespace

PluginWebView::PluginWebView(QStringList pluginFolders, ShellOpen& browser)
    : pluginFolders_(std::move(pluginFolders)), browser_(browser) {}

PluginWebView::~PluginWebView() = default;

void PluginWebView::prepareProcess() {
  prepareEngineEnvironment();
}

void PluginWebView::navigate(const QString& address) {
  if (engine_ != nullptr) {
    engine_->navigate(address);
  } else if (!engineMissing_) {
    heldAddress_ = address;  // a later request replaces an earlier one, as in the view itself
  }
}

void PluginWebView::startAfterFirstPaint(QWidget& placeholder) {
  placeholder_ = &placeholder;
  placeholder.installEventFilter(this);
}

bool PluginWebView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == placeholder_ && event->type() == QEvent::Paint) {
    placeholder_->removeEventFilter(this);
    // After the rest of the window has been painted and put on screen.
    QTimer::singleShot(0, this, &PluginWebView::startEngine);
  }
  return QObject::eventFilter(watched, event);
}

void PluginWebView::startEngine() {
  if (placeholder_ == nullptr || engine_ != nullptr) {
    return;
  }
  // Loaded after the application object, the engine warns once that it would want a shared
  // OpenGL context made before it; the plugin draws in software and needs none.
  for (const QString& folder : pluginFolders_) {
    QPluginLoader loader(QDir(folder).filePath(QLatin1String(kPluginName)));
    if (auto* factory = qobject_cast<WebViewFactory*>(loader.instance())) {
      engine_ = factory->createWebView(*placeholder_, browser_);
      break;
    }
  }
  engineMissing_ = engine_ == nullptr;
  if (engine_ != nullptr && !heldAddress_.isEmpty()) {
    engine_->navigate(heldAddress_);
  }
  heldAddress_.clear();
}

}  // namespace morvane
