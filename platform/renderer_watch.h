// Keeps the panel's page from taking the player's machine. The page's renderer is asked every
// second whether it still answers, and is ended once it has not answered for the longest silence
// allowed; the memory of the page's renderers is read off the window's thread a few times a
// second, and all of them are ended once they hold more than the ceiling. Before each new address
// is loaded the renderer is asked once more, and a renderer that does not answer promptly is
// ended first, so that the address loads in a fresh one; a renderer that stops answering while it
// leaves its page is ended sooner, and the address is loaded once more. Nothing of this is shown to
// the player: an ended page leaves the engine's own page for it in the panel until the next
// address.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/background_work.h"
#include "platform/renderer_limits.h"

class QWebEnginePage;

namespace morvane {

class RendererWatch final : public QObject {
  Q_OBJECT

 public:
  RendererWatch(QWebEnginePage& page, RendererLimits limits);
  ~RendererWatch() override;

  // Runs `load` once the page's renderer has answered, or once it has been ended for not
  // answering promptly, or at once when the page has no renderer. A later call replaces the load
  // still waiting.
  void whenAnswering(std::function<void()> load);

 private:
  void ping();
  void answered(quint64 ping);
  void checkSilence();
  void endSilentRenderer();
  void rendererEnded();
  void runWaitingLoad();
  void watchMemory();

  QWebEnginePage& page_;
  const RendererLimits limits_;
  QTimer pings_;
  quint64 pingsSent_ = 0;
  quint64 firstUnanswered_ = 0;  // the first ping since the last answer; 0 while none waits
  QElapsedTimer silence_;        // since that ping was sent
  std::function<void()> waitingLoad_;
  // The last load until its page has finished, and whether it has been run again already.
  std::function<void()> unfinishedLoad_;
  bool loadRunAgain_ = false;
  quint64 askedBeforeLoad_ = 0;  // the ping whose answer lets the waiting load go
  QTimer promptAnswer_;
  QTimer endedUnheard_;  // in case the end of an ended renderer is never reported
  std::shared_ptr<std::atomic<bool>> stopMemoryWatch_ = std::make_shared<std::atomic<bool>>();
  BackgroundWork memoryWatch_{*this};
};

}  // namespace morvane
