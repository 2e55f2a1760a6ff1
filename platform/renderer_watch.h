// Keeps the panel's page from taking the player's machine. The page's renderer is asked every
// second whether it still answers, and is ended once it has not answered for the longest silence
// allowed; the memory of the page's renderers is read off the window's thread a few times a
// second, and all of them are ended once they hold more than the ceiling. Until a new address has
// loaded, the old page's renderer may be silent for two seconds only; one that is ended then
// takes the load with it, and the address loads again in a fresh renderer. Nothing of this is
// shown to the player: an ended page leaves the panel empty until the next address.
#pragma once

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

  // Runs `load`, which loads a new address into the page, and runs it once more should the
  // renderer be ended before the page has loaded.
  void load(std::function<void()> load);

 private:
  void ping();
  void forgetSilence();
  void rendererEnded();
  void watchMemory();

  QWebEnginePage& page_;
  const RendererLimits limits_;
  QTimer pings_;
  quint64 pingsSent_ = 0;
  quint64 firstUnanswered_ = 0;  // the first ping since the last answer; 0 while none waits
  QTimer silenceEnds_;           // from that ping on
  // The last load until its page has finished, and whether it has been run again already.
  std::function<void()> unfinishedLoad_;
  bool loadRunAgain_ = false;
  std::shared_ptr<std::atomic<bool>> stopMemoryWatch_ = std::make_shared<std::atomic<bool>>();
  BackgroundWork memoryWatch_{*this};
};

}  // namespace morvane
