// Ends the panel's renderer when a script holds it without end. The renderer is asked whether it
// still answers only while it could be hanging: while a load is pending, and while its processor
// use shows it busy. One that has not answered for the longest silence allowed is ended. While
// the panel leaves the old page for a new address, that page's handlers for leaving may hold the
// load back: then two seconds of silence are enough, and the load runs once more in a fresh
// renderer. Once the new page's own document has begun, it has the longest silence, like any page.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/renderer_processes.h"

class QWebEnginePage;

namespace morvane {

class RendererSilenceWatch final : public QObject {
  Q_OBJECT

 public:
  RendererSilenceWatch(QWebEnginePage& page, std::chrono::milliseconds longestSilence);

  // Runs `load`, which loads a new address into the page, and runs it once more should the
  // renderer be ended while the old page still held it.
  void load(std::function<void()> load);

  // The renderers' processor use, read off the window's thread: a renderer that works may be in a
  // script that never yields, and is asked until it is idle again. `scriptTime` is how long the
  // page's scripts have run since the reading before: a script that has not yielded since has
  // been silent that long already.
  void setBusy(bool busy, std::chrono::milliseconds scriptTime);

 private:
  enum class Phase {
    Settled,            // no load pending: asked only while busy
    LeavingOldPage,     // a load was asked, and the old document may still hold the renderer
    EndedWhileLeaving,  // ended for holding the load back: the load runs again in a fresh one
    LoadingNewPage,     // the new document has begun, or the load runs again in a fresh renderer
  };

  // What the page's history says of its current document: it changes when a new one begins,
  // whatever its address, and before any of its scripts run.
  struct DocumentMark {
    int count;
    int index;
    qint64 visitedMs;
    bool operator==(const DocumentMark&) const = default;
  };

  DocumentMark currentDocument() const;
  void updatePings();
  void ping();
  void silenceEnded();
  void forgetSilence();
  void rendererEnded();
  void loadEnded();

  QWebEnginePage& page_;
  const std::chrono::milliseconds longestSilence_;
  Phase phase_ = Phase::Settled;
  bool busy_ = false;
  QTimer pings_;
  quint64 pingsSent_ = 0;
  quint64 firstUnanswered_ = 0;  // the first ping since the last answer; 0 while none waits
  std::chrono::milliseconds silentBefore_{0};     // of the next first unanswered ping
  QTimer silenceEnds_;                            // from that ping on
  std::optional<EndableProcess> silentRenderer_;  // taken as its silence began
  std::function<void()> pendingLoad_;
  DocumentMark documentBeforeLoad_{};
  bool loadStartedSinceRequest_ = false;
};

}  // namespace morvane
