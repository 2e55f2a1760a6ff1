// WebBrowser1 as the program holds it. The engine comes from a plugin whose libraries are loaded on
// a thread of their own from the moment the window shows, so the player never waits for them; the
// engine is started on the user-interface thread once they are in and the window has been drawn. An
// address asked for before then is held and loaded once the engine runs. Without the plugin the
// placeholder stays and addresses go nowhere: the puzzle runs on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "platform/background_work.h"
#include "platform/web_view.h"

class QWidget;

namespace morvane {

class ShellOpen;

class PluginWebView final : public QObject, public WebView {
  Q_OBJECT

 public:
  // The folders the plugin is looked for in, in this order; links the player opens as new windows
  // go to `browser`.
  PluginWebView(QStringList pluginFolders, ShellOpen& browser);
  ~PluginWebView() override;

  // Settles what Qt and the engine read once, when they start. Call before the application object
  // exists, while the program still runs on one thread.
  static void prepareProcess();

  void navigate(const QString& address) override;

  // Starts loading the plugin's libraries when `placeholder` shows, and the engine inside it once
  // they are loaded and the placeholder has been painted.
  void startAfterFirstPaint(QWidget& placeholder);

  bool engineStarted() const { return engine_ != nullptr; }
  bool engineMissing() const { return engineMissing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadLibraries();
  void startEngine();

  QStringList pluginFolders_;
  ShellOpen& browser_;
  QPointer<QWidget> placeholder_;
  std::unique_ptr<WebView> engine_;
  QString heldAddress_;
  bool loadingStarted_ = false;
  bool librariesLoaded_ = false;  // or looked for in vain
  bool painted_ = false;
  bool engineMissing_ = false;  // the plugin was looked for and could not start
  BackgroundWork loading_{*this};
};

}  // namespace morvane
