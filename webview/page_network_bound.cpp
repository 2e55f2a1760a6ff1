// The count is read often while bytes come in, and seldom while the page is quiet, so that an idle
// game costs next to nothing; not at all once the player has touched the page. A wake of the
// window's thread costs the game far more than the read itself, so a quiet page is read every 4
// seconds only, and read often again as soon as it asks for something.
#include "webview/page_network_bound.h"

#include <QChildEvent>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <utility>

#include "webview/renderer_processes.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;

// Chrome unloads an advertising frame that has used more than 4 MB of the network before the
// user interacted with it.
constexpr std::int64_t kBytesBeforeTouch = std::int64_t{4} << 20;
// While bytes come in, checked at least this often, and sooner as the page nears the bound at the
// pace they come: at 2 MiB/s the page gets half a MiB more at most.
constexpr auto kPeriodWhileReceiving = 250ms;
constexpr auto kShortestPeriod = 50ms;
// While the page is quiet: a download it starts without a new request (a stream it held open)
// passes the bound by 4 seconds' worth at most.
constexpr auto kPeriodWhileQuiet = 4s;

}  // namespace

// Called on the window's thread, or on the engine's own for an older engine: the report is
// posted where it must be.
void PageRequestsSeen::interceptRequest(QWebEngineUrlRequestInfo& /*request*/) {
  emit requestSeen();
}

PageNetworkBound::PageNetworkBound(QWebEnginePage& page, QWidget& view) : page_(page) {
  checks_.setSingleShot(true);
  connect(&checks_, &QTimer::timeout, this, &PageNetworkBound::check);
  connect(&requests_, &PageRequestsSeen::requestSeen, this, &PageNetworkBound::requestSeen);
  page_.setUrlRequestInterceptor(&requests_);
  // A page over its bound that starts a renderer again (a load run again for it) is ended too.
  connect(&page_, &QWebEnginePage::renderProcessPidChanged, this, [this](qint64 renderer) {
    if (overBound_ && renderer > 0) {
      endPage();
    }
  });
  watchInput(view);
}

PageNetworkBound::~PageNetworkBound() {
  page_.setUrlRequestInterceptor(nullptr);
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
        checks_.stop();
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Its answer may come at once: read often from now on.
void PageNetworkBound::requestSeen() {
  requestSeenSinceLastCheck_ = true;
  if (bounded_ &&
      (!checks_.isActive() || checks_.remainingTimeAsDuration() > kPeriodWhileReceiving)) {
    checks_.start(kPeriodWhileReceiving);
  }
}

void PageNetworkBound::pageRequested() {
  bounded_ = true;
  overBound_ = false;
  // Before the service has started, it has read nothing.
  receivedAtRequest_ = received_.total().value_or(0);
  receivedAtLastCheck_ = receivedAtRequest_;
  sinceLastCheck_.start();
  checks_.start(kPeriodWhileReceiving);
}

void PageNetworkBound::check() {
  if (!bounded_) {
    return;
  }
  const std::int64_t received = received_.total().value_or(receivedAtLastCheck_);
  if (received - receivedAtRequest_ > kBytesBeforeTouch) {
    bounded_ = false;
    overBound_ = true;
    endPage();
    return;
  }
  const std::int64_t sinceLastCheck = received - receivedAtLastCheck_;
  const double seconds = std::max(static_cast<double>(sinceLastCheck_.restart()) / 1000.0, 0.001);
  receivedAtLastCheck_ = received;
  if (sinceLastCheck <= 0) {
    checks_.start(std::exchange(requestSeenSinceLastCheck_, false) ? kPeriodWhileReceiving
                                                                   : kPeriodWhileQuiet);
    return;
  }
  requestSeenSinceLastCheck_ = false;
  const double secondsToBound =
      static_cast<double>(kBytesBeforeTouch - (received - receivedAtRequest_)) /
      (static_cast<double>(sinceLastCheck) / seconds);
  checks_.start(std::clamp<std::chrono::milliseconds>(
      std::chrono::milliseconds(static_cast<std::int64_t>(secondsToBound * 1000)), kShortestPeriod,
      kPeriodWhileReceiving));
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
