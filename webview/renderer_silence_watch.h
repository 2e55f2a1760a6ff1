// Ends the panel's renderer when a script holds it without end. The renderer is asked whether it
// still answers only while it could be hanging: while the old page is being left for a new
// address, and while its processor use shows it busy. One that has not answered for the longest
// silence allowed is ended. While the panel leaves the old page, that page's handlers for leaving
// may hold the load back: then two seconds of silence are enough, and the load runs once more in
// a fresh renderer. Once the new address's own document has begun, it is a page like any other.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "webview/renderer_processes.h"

class QWebEnginePage;

namespace morvane {

class RendererSilenceWatch final : public QObject {
  Q_OBJECT

 public:
  RendererSilenceWatch(QWebEnginePage& page, std::chrono::milliseconds longestSilence);

  // Runs `load`, which loads a new address into the page, and runs it once more should the
  // renderer be ended while the old page still held it.
  void load(std::function<void()> load);

  // The engine has let the old page go and asks for the address loaded last: the old page's
  // handlers for leaving have run (or were given up on). Until that address's document begins,
  // the old one still holds the renderer, and can no longer navigate by itself.
  void navigationStarted();

  // A new document has begun in the page's main frame, before any of its own scripts ran. Once the
  // engine has let the old page go, it is the new address's.
  void documentBegun();

  // The renderers' processor use, read off the window's thread: a renderer that works may be in a
  // script that never yields, and is asked until it is idle again. `scriptTime` is how long the
  // page's script has held its thread without yielding, as far as the readings tell: it has
  // been silent that long already.
  void setBusy(bool busy, std::chrono::milliseconds scriptTime);

  // The renderer cannot be ended: nothing is asked from now on, and loads simply run.
  void stop();

 private:
  enum class Phase {
    Settled,            // no old page to leave: asked only while busy
    LeavingOldPage,     // a load was asked, and the old document may still hold the renderer
    EndedWhileLeaving,  // ended for holding the load back: the load runs again in a fresh one
  };

  void updatePings();
  void ping();
  void silenceEnded();
  void forgetSilence();
  void rendererEnded();
  void loadEnded();
  void settle();

  QWebEnginePage& page_;
  const std::chrono::milliseconds longestSilence_;
  Phase phase_ = Phase::Settled;
  bool busy_ = false;
  bool stopped_ = false;
  QTimer pings_;
  quint64 pingsSent_ = 0;
  quint64 firstUnanswered_ = 0;  // the first ping since the last answer; 0 while none waits
  std::chrono::milliseconds silentBefore_{0};     // of the next first unanswered ping
  QTimer silenceEnds_;                            // from that ping on
  std::optional<EndableProcess> silentRenderer_;  // taken as its silence began
  std::function<void()> pendingLoad_;
  bool navigationStarted_ = false;  // the engine has let the old page go for the address asked for
};

}  // namespace morvane
