// The count is read on a thread of its own: often while bytes come in, once a second while the
// page is quiet, and not at all once the player has touched the page. The window's thread hears of
// it only while bytes come in: a wake of that thread costs the idle game far more than a read.
#include "webview/page_network_bound.h"

#include <QChildEvent>
#include <QWebEnginePage>
#include <QWidget>
#include <chrono>
#include <optional>

#include "webview/renderer_processes.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;

// Chrome unloads an advertising frame that has used more than 4 MB of the network before the
// user interacted with it.
constexpr std::int64_t kBytesBeforeTouch = std::int64_t{4} << 20;
// While bytes come in: at 2 MiB/s the page gets a fifth of a MiB more than the bound at most.
constexpr auto kPeriodWhileReceiving = 100ms;
// While the page is quiet: a download it starts passes the bound by a second's worth at most.
constexpr auto kPeriodWhileQuiet = 1s;

}  // namespace

PageNetworkBound::PageNetworkBound(QWebEnginePage& page, QWidget& view) : page_(page) {
  // A page over its bound that starts a renderer again (a load run again for it) is ended too.
  connect(&page_, &QWebEnginePage::renderProcessPidChanged, this, [this](qint64 renderer) {
    if (overBound_ && renderer > 0) {
      endPage();
    }
  });
  watchInput(view);
  readings_.start([this, shared = shared_](const BackgroundWork::Post& post) {
    NetworkServiceReads service;
    std::optional<std::int64_t> before;
    std::chrono::milliseconds period = kPeriodWhileQuiet;
    for (;;) {
      {
        std::unique_lock lock(shared->mutex);
        shared->wake.wait_for(lock, period, [&] { return shared->stop; });
        shared->wake.wait(lock, [&] { return shared->stop || shared->counting; });
        if (shared->stop) {
          return;
        }
      }
      const std::optional<std::int64_t> total = service.total();
      if (!total || total == before) {
        period = kPeriodWhileQuiet;
        continue;
      }
      before = total;
      period = kPeriodWhileReceiving;
      // Run on the window's thread, and only while this object lives.
      post([this, bytes = *total] { received(bytes); });
    }
  });
}

PageNetworkBound::~PageNetworkBound() {
  const std::lock_guard lock(shared_->mutex);
  shared_->stop = true;
  shared_->wake.notify_one();
}

// The view shows the page in a widget of its own, made anew with each renderer.
void PageNetworkBound::watchInput(QWidget& widget) {
  widget.installEventFilter(this);
  for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    watchInput(*child);
  }
}

bool PageNetworkBound::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      // Not fully made yet, but already a widget.
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
        watchInput(*static_cast<QWidget*>(child));
      }
      break;
    // Only the player's own input comes through here: what a page's script makes of its own stays
    // inside the engine.
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
      if (!overBound_) {
        bounded_ = false;
        setCounting(false);
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void PageNetworkBound::pageRequested() {
  bounded_ = true;
  overBound_ = false;
  // Before the service has started, it has read nothing.
  bytesAtRequest_ = receivedAtRequest_.total().value_or(0);
  setCounting(true);
}

void PageNetworkBound::setCounting(bool counting) {
  const std::lock_guard lock(shared_->mutex);
  shared_->counting = counting;
  shared_->wake.notify_one();
}

void PageNetworkBound::received(std::int64_t total) {
  if (bounded_ && total - bytesAtRequest_ > kBytesBeforeTouch) {
    bounded_ = false;
    overBound_ = true;
    setCounting(false);
    endPage();
  }
}

// As the other bounds end a page: its renderers, the page's own and its frames', whose processes
// the system takes back at once. The panel stays empty until the next request.
void PageNetworkBound::endPage() {
  const auto renderer = static_cast<pid_t>(page_.renderProcessPid());
  if (const std::optional<pid_t> zygote = zygoteOf(renderer)) {
    ZygoteRenderers renderers(*zygote);
    for (const RendererProcess& each : renderers.read(renderer)) {
      each.process.end();
    }
  }
}

}  // namespace morvane
