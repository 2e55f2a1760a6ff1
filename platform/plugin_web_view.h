// WebBrowser1 as the program holds it. The engine comes from a plugin whose libraries are loaded on
// a thread of their own once the window is first drawn, so the player never waits for them; the
// view is made on the user-interface thread when they are in. An address asked for before then is
// held and loaded once the engine runs. Without the plugin the placeholder stays and addresses go
// nowhere: the puzzle runs on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/background_work.h"
#include "platform/renderer_limits.h"
#include "platform/web_view.h"

class QWidget;

namespace morvane {

class ShellOpen;

class PluginWebView final : public QObject, public WebView {
  Q_OBJECT

 public:
  // The folders the plugin is looked for in, in this order; links the player opens as new windows
  // go to `browser`. The page's renderer is held to `limits`, which tests lower.
  PluginWebView(QStringList pluginFolders, ShellOpen& browser, RendererLimits limits = {});
  ~PluginWebView() override;

  // Settles what Qt and the engine read once, when they start, for views held to `limits`. Call
  // before the application object exists, while the program still runs on one thread.
  static void prepareProcess(const RendererLimits& limits = {});

  void navigate(const QString& address) override;
  // Once the engine's view is made, or the plugin is found missing.
  void whenStarted(std::function<void()> work) override;

  // Starts the engine inside `placeholder` once the placeholder has been painted and the plugin's
  // libraries are loaded.
  void startAfterFirstPaint(QWidget& placeholder);

  bool engineStarted() const { return engine_ != nullptr; }
  bool engineMissing() const { return engineMissing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadLibraries();
  void startEngine();
  void runWhenStarted(std::function<void()> work);

  QStringList pluginFolders_;
  ShellOpen& browser_;
  RendererLimits limits_;
  QPointer<QWidget> placeholder_;
  std::unique_ptr<WebView> engine_;
  QString heldAddress_;
  std::vector<std::function<void()>> waitingForStart_;
  bool engineMissing_ = false;  // the plugin was looked for and could not start
  BackgroundWork loading_{*this};
};

}  // namespace morvane
