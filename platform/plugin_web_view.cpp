// Loading the web engine's plugin once the window is on screen.
#include "platform/plugin_web_view.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPluginLoader>
#include <QWidget>
#include <utility>

#include "platform/engine_environment.h"
#include "platform/web_view_factory.h"

namespace morvane {

namespace {

constexpr char kPluginName[] = "morvane_webview";
constexpr char kPluginFile[] = "libmorvane_webview.so";

}  // namespace

PluginWebView::PluginWebView(QStringList pluginFolders, ShellOpen& browser, RendererLimits limits)
    : pluginFolders_(std::move(pluginFolders)), browser_(browser), limits_(limits) {}

PluginWebView::~PluginWebView() = default;

void PluginWebView::prepareProcess(const RendererLimits& limits) {
  prepareEngineEnvironment(scriptHeapBytes(limits.memoryCeilingBytes));
  // Since Qt 6.8 the engine's library, as it loads, wants a shared OpenGL context and makes one
  // itself when the application has none, ending the process when that happens off the
  // user-interface thread, where the plugin's libraries load. With this attribute the application
  // object makes that context as it starts; with Qt's OpenGL off it is never created (Qt says so
  // once on the terminal), costs nothing, and the engine draws in software as before.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void PluginWebView::navigate(const QString& address) {
  if (engine_ != nullptr) {
    engine_->navigate(address);
  } else if (!engineMissing_) {
    heldAddress_ = address;  // a later request replaces an earlier one, as in the view itself
  }
}

void PluginWebView::whenStarted(std::function<void()> work) {
  if (engine_ != nullptr || engineMissing_) {
    runWhenStarted(std::move(work));
  } else {
    waitingForStart_.push_back(std::move(work));
  }
}

void PluginWebView::runWhenStarted(std::function<void()> work) {
  // Posted: the engine makes its view on the turn after its start, and this comes after that.
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void PluginWebView::startAfterFirstPaint(QWidget& placeholder) {
  placeholder_ = &placeholder;
  placeholder.installEventFilter(this);
}

bool PluginWebView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == placeholder_ && event->type() == QEvent::Paint) {
    placeholder_->removeEventFilter(this);
    loadLibraries();
  }
  return QObject::eventFilter(watched, event);
}

void PluginWebView::loadLibraries() {
  // Mapping, relocating and initialising the engine's libraries held the user-interface thread
  // as long as the engine's own start. Loaded here and never closed, they are already in when the
  // plugin loader asks for them on the user-interface thread.
  loading_.start([this, folders = pluginFolders_](const BackgroundWork::Post& post) {
    for (const QString& folder : folders) {
      const QByteArray file = QFile::encodeName(QDir(folder).filePath(QLatin1String(kPluginFile)));
      if (dlopen(file.constData(), RTLD_LAZY) != nullptr) {
        break;
      }
    }
    post([this] { startEngine(); });
  });
}

void PluginWebView::startEngine() {
  if (placeholder_ == nullptr || engine_ != nullptr) {
    return;
  }
  for (const QString& folder : pluginFolders_) {
    QPluginLoader loader(QDir(folder).filePath(QLatin1String(kPluginName)));
    if (auto* factory = qobject_cast<WebViewFactory*>(loader.instance())) {
      engine_ = factory->createWebView(*placeholder_, browser_, limits_);
      break;
    }
  }
  engineMissing_ = engine_ == nullptr;
  if (engine_ != nullptr && !heldAddress_.isEmpty()) {
    engine_->navigate(heldAddress_);
  }
  heldAddress_.clear();
  for (std::function<void()>& work : std::exchange(waitingForStart_, {})) {
    runWhenStarted(std::move(work));
  }
}

}  // namespace morvane
