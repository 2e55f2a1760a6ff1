// The renderer is asked in the page's own process and answers on its main thread, between the
// page's tasks: a page that animates or polls answers at once, a script that never yields never
// does.
#include "webview/renderer_silence_watch.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>
#include <utility>

namespace morvane {

namespace {

using namespace std::chrono_literals;

constexpr auto kPingPeriod = 1s;
// While the panel leaves the old page: its handlers for leaving run then, and one that never
// yields would keep the new page from showing. An ordinary renderer answers within milliseconds,
// and the new page must still show within seconds after a renderer is ended and a new one started.
constexpr auto kSilenceWhileLeaving = 2s;

// Evaluated in a world of the program's own, which the page's scripts cannot see or change.
const QString kPing = QStringLiteral("0");

}  // namespace

RendererSilenceWatch::RendererSilenceWatch(QWebEnginePage& page,
                                           std::chrono::milliseconds longestSilence)
    : page_(page), longestSilence_(longestSilence) {
  connect(&pings_, &QTimer::timeout, this, &RendererSilenceWatch::ping);
  silenceEnds_.setSingleShot(true);
  connect(&silenceEnds_, &QTimer::timeout, this, &RendererSilenceWatch::silenceEnded);
  connect(&page_, &QWebEnginePage::renderProcessTerminated, this,
          &RendererSilenceWatch::rendererEnded);
  // A ping sent to a document that a load replaced in another process is never answered; the
  // silence is counted again from the pings after it.
  connect(&page_, &QWebEnginePage::loadStarted, this, [this] {
    forgetSilence();
    if (phase_ != Phase::Settled) {
      ping();
    }
  });
  connect(&page_, &QWebEnginePage::renderProcessPidChanged, this,
          &RendererSilenceWatch::forgetSilence);
  connect(&page_, &QWebEnginePage::loadFinished, this, &RendererSilenceWatch::loadEnded);
}

void RendererSilenceWatch::load(std::function<void()> load) {
  if (stopped_) {
    load();
    return;
  }
  pendingLoad_ = std::move(load);
  phase_ = Phase::LeavingOldPage;
  navigationStarted_ = false;
  pendingLoad_();
  // The old page's handlers for leaving run now, in its renderer: its silence counts from here.
  forgetSilence();
  updatePings();
  ping();
}

void RendererSilenceWatch::navigationStarted() {
  if (phase_ == Phase::LeavingOldPage) {
    navigationStarted_ = true;
  }
}

// Once the new document has begun, the old page is gone with whatever it did on leaving, and the
// new one is a page like any other, its silence counted afresh. A document that began before the
// engine let the old page go is the old page's own.
void RendererSilenceWatch::documentBegun() {
  if (phase_ == Phase::LeavingOldPage && navigationStarted_) {
    forgetSilence();
    settle();
  }
}

void RendererSilenceWatch::setBusy(bool busy, std::chrono::milliseconds scriptTime) {
  if (stopped_) {
    return;
  }
  const bool asking = pings_.isActive();
  busy_ = busy;
  updatePings();
  if (!asking && pings_.isActive() && firstUnanswered_ == 0) {
    // A script that has not yielded since the reading before has been silent that long already.
    silentBefore_ = scriptTime;
    ping();
    silentBefore_ = std::chrono::milliseconds(0);
  }
}

void RendererSilenceWatch::stop() {
  stopped_ = true;
  phase_ = Phase::Settled;
  pendingLoad_ = nullptr;
  forgetSilence();
  pings_.stop();
}

// A silence already counting runs out whatever comes: a renderer blocked without working still
// holds the page.
void RendererSilenceWatch::updatePings() {
  if (!stopped_ && (phase_ != Phase::Settled || busy_)) {
    if (!pings_.isActive()) {
      pings_.start(kPingPeriod);
    }
  } else {
    pings_.stop();
  }
}

void RendererSilenceWatch::ping() {
  const auto renderer = static_cast<pid_t>(page_.renderProcessPid());
  if (!pings_.isActive() || renderer <= 0) {
    return;  // nothing to ask; or ended, or not started yet
  }
  const quint64 id = ++pingsSent_;
  if (firstUnanswered_ == 0) {
    firstUnanswered_ = id;
    silentRenderer_ = openRenderer(renderer);
    const std::chrono::milliseconds shortest =
        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(kSilenceWhileLeaving),
                 longestSilence_);
    silenceEnds_.start(phase_ == Phase::LeavingOldPage
                           ? shortest
                           : std::max(longestSilence_ - silentBefore_, shortest));
  }
  page_.runJavaScript(kPing, QWebEngineScript::ApplicationWorld,
                      [watch = QPointer<RendererSilenceWatch>(this), id](const QVariant& result) {
                        // An empty result is the engine's own, given when nothing could be asked.
                        if (watch != nullptr && result.isValid() && id >= watch->firstUnanswered_) {
                          watch->forgetSilence();
                        }
                      });
}

void RendererSilenceWatch::silenceEnded() {
  if (firstUnanswered_ == 0) {
    return;
  }
  if (silentRenderer_) {
    silentRenderer_->end();
  }
  if (phase_ == Phase::LeavingOldPage) {
    phase_ = Phase::EndedWhileLeaving;
  }
  forgetSilence();
}

void RendererSilenceWatch::forgetSilence() {
  firstUnanswered_ = 0;
  silenceEnds_.stop();
  silentRenderer_.reset();
}

void RendererSilenceWatch::rendererEnded() {
  forgetSilence();
  busy_ = false;
  const bool heldTheLoad = phase_ == Phase::LeavingOldPage || phase_ == Phase::EndedWhileLeaving;
  phase_ = Phase::Settled;
  if (heldTheLoad && pendingLoad_) {
    // A load the ended renderer held up is lost with it, and runs again in a fresh renderer,
    // which has no old page to leave. Once only: a page that ends its renderer again waits for
    // the next address.
    std::exchange(pendingLoad_, nullptr)();
  }
  updatePings();
}

void RendererSilenceWatch::loadEnded() {
  // An earlier load, cut short by the request, may report before the engine has let the old
  // page go. A load the watch itself ended reports its failure too, and runs again once the
  // renderer is gone.
  if (phase_ == Phase::LeavingOldPage && navigationStarted_) {
    // Loaded, or failed for its own reasons (offline, for one): no page is left to leave.
    settle();
  }
}

void RendererSilenceWatch::settle() {
  phase_ = Phase::Settled;
  pendingLoad_ = nullptr;
  updatePings();
}

}  // namespace morvane
