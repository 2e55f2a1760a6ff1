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
// Until a new address has loaded: the old page's handlers for leaving run then, and a page that
// never yields would keep the new one from showing. An ordinary renderer answers within
// milliseconds, and the new page must still show within seconds after a renderer is ended and a
// new one started.
constexpr auto kSilenceWhileLeaving = 2s;
// A few readings a second: the readings cost well under a millisecond each, and a page that
// allocates fast is ended a reading before it would pass the ceiling.
constexpr auto kMemoryPeriod = 250ms;

// Evaluated in a world of the program's own, which the page's scripts cannot see or change.
const QString kPing = QStringLiteral("0");

}  // namespace

RendererWatch::RendererWatch(QWebEnginePage& page, RendererLimits limits)
    : page_(page), limits_(limits) {
  connect(&pings_, &QTimer::timeout, this, &RendererWatch::ping);
  pings_.start(kPingPeriod);
  silenceEnds_.setSingleShot(true);
  connect(&silenceEnds_, &QTimer::timeout, this, [this] {
    endRenderer(static_cast<pid_t>(page_.renderProcessPid()));
    forgetSilence();
  });
  connect(&page_, &QWebEnginePage::renderProcessTerminated, this, &RendererWatch::rendererEnded);
  // A ping sent to a document that a load replaced in another process is never answered; the
  // silence is counted again from the pings after it.
  connect(&page_, &QWebEnginePage::loadStarted, this, [this] {
    forgetSilence();
    if (unfinishedLoad_) {
      ping();
    }
  });
  connect(&page_, &QWebEnginePage::renderProcessPidChanged, this, &RendererWatch::forgetSilence);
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

void RendererWatch::load(std::function<void()> load) {
  unfinishedLoad_ = std::move(load);
  loadRunAgain_ = false;
  unfinishedLoad_();
  // The old page's handlers for leaving run now, in its renderer: its silence counts from here.
  forgetSilence();
  ping();
}

void RendererWatch::ping() {
  if (page_.renderProcessPid() <= 0) {
    return;  // ended, or not started yet: nothing to ask
  }
  const quint64 id = ++pingsSent_;
  if (firstUnanswered_ == 0) {
    firstUnanswered_ = id;
    const bool leaving = unfinishedLoad_ && !loadRunAgain_;
    silenceEnds_.start(
        leaving ? std::min<std::chrono::milliseconds>(kSilenceWhileLeaving, limits_.longestSilence)
                : limits_.longestSilence);
  }
  page_.runJavaScript(kPing, QWebEngineScript::ApplicationWorld,
                      [watch = QPointer<RendererWatch>(this), id](const QVariant& result) {
                        // An empty result is the engine's own, given when nothing could be asked.
                        if (watch != nullptr && result.isValid() && id >= watch->firstUnanswered_) {
                          watch->forgetSilence();
                        }
                      });
}

void RendererWatch::forgetSilence() {
  firstUnanswered_ = 0;
  silenceEnds_.stop();
}

void RendererWatch::rendererEnded() {
  forgetSilence();
  if (unfinishedLoad_ && !loadRunAgain_) {
    // A load the ended renderer held up is lost with it, and runs again in a fresh renderer.
    // Once only: a page that ends its renderer a second time waits for the next address.
    loadRunAgain_ = true;
    unfinishedLoad_();
  }
}

void RendererWatch::watchMemory() {
  memoryWatch_.start([stop = stopMemoryWatch_, ceiling = limits_.memoryCeilingBytes,
                      engine = getpid()](const BackgroundWork::Post&) {
    std::int64_t heldBefore = 0;
    while (!stop->load()) {
      std::this_thread::sleep_for(kMemoryPeriod);
      const std::vector<RendererProcess> renderers = rendererProcesses(engine);
      std::int64_t held = 0;
      for (const RendererProcess& renderer : renderers) {
        held += renderer.bytesHeld;
      }
      // A page that allocates fast would pass the ceiling between two readings: one that would
      // pass it by the next reading, at the pace since the last, is ended now. A renderer's
      // first reading has no pace yet.
      const std::int64_t growth = heldBefore > 0 ? std::max<std::int64_t>(held - heldBefore, 0) : 0;
      const std::int64_t heldByNextReading = held + growth;
      heldBefore = held;
      // A page's frames may run in renderers of their own; the page is ended whole.
      if (heldByNextReading > ceiling && !stop->load()) {
        for (const RendererProcess& renderer : renderers) {
          endRenderer(renderer.pid);
        }
        heldBefore = 0;
      }
    }
  });
}

}  // namespace morvane
