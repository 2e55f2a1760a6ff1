// The renderer is asked in the page's own process and answers on its main thread, between the
// page's tasks: a page that animates or polls answers at once, a script that never yields never
// does. Memory is read from the system's counters, which see typed arrays, images and canvases as
// well as the script heap.
#include "platform/renderer_watch.h"

#include <unistd.h>

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>
#include <thread>
#include <utility>

#include "platform/renderer_processes.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;

constexpr auto kPingPeriod = 1s;
// Before a new address: an ordinary renderer answers within milliseconds, and the new page must
// still show within seconds after a renderer is ended and a new one started.
constexpr auto kPromptAnswer = 1s;
// While the renderer leaves its page for a new address: the page's handlers for leaving run then,
// and one that never yields would keep the new page from showing.
constexpr auto kSilenceWhileLeaving = 2s;
// The engine reports a renderer's end at once; should it not, the address still loads.
constexpr auto kEndReported = 2s;
// A few readings a second: a page that allocates fast passes the ceiling by little, and the
// readings cost well under a millisecond each.
constexpr auto kMemoryPeriod = 250ms;

// Evaluated in a world of the program's own, which the page's scripts cannot see or change.
const QString kPing = QStringLiteral("0");

}  // namespace

RendererWatch::RendererWatch(QWebEnginePage& page, RendererLimits limits)
    : page_(page), limits_(limits) {
  connect(&pings_, &QTimer::timeout, this, &RendererWatch::ping);
  pings_.start(kPingPeriod);
  promptAnswer_.setSingleShot(true);
  connect(&promptAnswer_, &QTimer::timeout, this, &RendererWatch::endSilentRenderer);
  endedUnheard_.setSingleShot(true);
  connect(&endedUnheard_, &QTimer::timeout, this, &RendererWatch::runWaitingLoad);
  connect(&page_, &QWebEnginePage::renderProcessTerminated, this, &RendererWatch::rendererEnded);
  // A ping sent to a document that a load replaced in another process is never answered; the
  // silence is counted again from the pings after it.
  connect(&page_, &QWebEnginePage::loadStarted, this, [this] {
    firstUnanswered_ = 0;
    if (unfinishedLoad_) {
      ping();  // the page's handlers for leaving run now: their silence counts from here
    }
  });
  connect(&page_, &QWebEnginePage::renderProcessPidChanged, this, [this] { firstUnanswered_ = 0; });
  // A load that failed is not settled: the failure may be the ended renderer's.
  connect(&page_, &QWebEnginePage::loadFinished, this, [this](bool succeeded) {
    if (succeeded) {
      unfinishedLoad_ = nullptr;
    }
  });
  watchMemory();
}

RendererWatch::~RendererWatch() {
  stopMemoryWatch_->store(true);
}

void RendererWatch::whenAnswering(std::function<void()> load) {
  const bool asking = static_cast<bool>(waitingLoad_);
  waitingLoad_ = std::move(load);
  if (asking) {
    return;  // the answer, or the end, of the renderer already asked runs the newer load
  }
  if (page_.renderProcessPid() <= 0) {
    runWaitingLoad();
    return;
  }
  ping();
  askedBeforeLoad_ = pingsSent_;
  promptAnswer_.start(kPromptAnswer);
}

void RendererWatch::ping() {
  if (page_.renderProcessPid() <= 0) {
    return;  // ended, or not started yet: nothing to ask
  }
  checkSilence();
  const quint64 id = ++pingsSent_;
  if (firstUnanswered_ == 0) {
    firstUnanswered_ = id;
    silence_.start();
  }
  page_.runJavaScript(kPing, QWebEngineScript::ApplicationWorld,
                      [watch = QPointer<RendererWatch>(this), id](const QVariant& result) {
                        // An empty result is the engine's own, given when nothing could be asked.
                        if (watch != nullptr && result.isValid()) {
                          watch->answered(id);
                        }
                      });
}

void RendererWatch::answered(quint64 ping) {
  if (ping >= firstUnanswered_) {
    firstUnanswered_ = 0;
  }
  if (waitingLoad_ && askedBeforeLoad_ != 0 && ping >= askedBeforeLoad_) {
    runWaitingLoad();
  }
}

void RendererWatch::checkSilence() {
  const std::chrono::milliseconds longest =
      unfinishedLoad_ && !loadRunAgain_
          ? std::min<std::chrono::milliseconds>(kSilenceWhileLeaving, limits_.longestSilence)
          : limits_.longestSilence;
  if (firstUnanswered_ != 0 && std::chrono::milliseconds(silence_.elapsed()) >= longest) {
    endRenderer(static_cast<pid_t>(page_.renderProcessPid()));
    firstUnanswered_ = 0;
  }
}

void RendererWatch::endSilentRenderer() {
  endRenderer(static_cast<pid_t>(page_.renderProcessPid()));
  askedBeforeLoad_ = 0;
  endedUnheard_.start(kEndReported);
}

void RendererWatch::rendererEnded() {
  firstUnanswered_ = 0;
  if (waitingLoad_) {
    runWaitingLoad();  // the next load starts a fresh renderer
  } else if (unfinishedLoad_ && !loadRunAgain_) {
    // A load the ended renderer held up is lost with it. Run again once only: a page that ends
    // its renderer a second time waits for the next address.
    loadRunAgain_ = true;
    unfinishedLoad_();
  }
}

void RendererWatch::runWaitingLoad() {
  promptAnswer_.stop();
  endedUnheard_.stop();
  askedBeforeLoad_ = 0;
  if (waitingLoad_) {
    unfinishedLoad_ = std::exchange(waitingLoad_, nullptr);
    loadRunAgain_ = false;
    unfinishedLoad_();
  }
}

void RendererWatch::watchMemory() {
  memoryWatch_.start([stop = stopMemoryWatch_, ceiling = limits_.memoryCeilingBytes,
                      engine = getpid()](const BackgroundWork::Post&) {
    while (!stop->load()) {
      std::this_thread::sleep_for(kMemoryPeriod);
      const std::vector<RendererProcess> renderers = rendererProcesses(engine);
      std::int64_t held = 0;
      for (const RendererProcess& renderer : renderers) {
        held += renderer.bytesHeld;
      }
      // A page's frames may run in renderers of their own; the page is ended whole.
      if (held > ceiling && !stop->load()) {
        for (const RendererProcess& renderer : renderers) {
          endRenderer(renderer.pid);
        }
      }
    }
  });
}

}  // namespace morvane
