// A page that would take the player's machine, in the real web view: a script that never yields,
// one that allocates without end or bursts from rest, one whose other threads take a core, and one
// that downloads more than a few megabytes before the player touched the panel, are ended; a page
// that is merely busy is left alone. Pages come from a server on 127.0.0.1, and the memory ceiling
// and the processor budget are lowered so that no case needs more than a few hundred MiB or a few
// seconds.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "support/lowered_limits.h"
#include "web/loopback_web_server.h"
#include "web/panel_in_window.h"

namespace morvane::testing {
namespace {

using namespace std::chrono_literals;

// tell() asks the server for /tell?what, which is how a page reports. The page says it is drawn,
// then starts `script` half a second later, once that report is surely on its way.
QByteArray pageRunning(const std::string& script) {
  return QByteArray::fromStdString(R"(<!doctype html><html><body><canvas id="c" width="160"
height="160"></canvas><script>
function tell(what) { fetch('/tell?' + what); }
requestAnimationFrame(() => requestAnimationFrame(() => {
  tell('ready');
  setTimeout(() => {)" + script + R"(}, 500);
}));
</script></body></html>)");
}

// Allocates typed arrays, which live outside the script heap, and writes every page of them, up
// to three times the lowered ceiling.
const std::string kEatsMemory = R"(
const kept = [];
const eat = () => {
  const block = new Uint8Array(32 << 20);
  block.fill(1);
  kept.push(block);
  if (kept.length < 24) { setTimeout(eat, 20); } else { tell('ate-all'); }
};
eat();)";

// Draws every frame, with 3 ms of work in each, and asks the server something every 200 ms: its
// renderer keeps a third of a core busy, as an ordinary animation does.
const std::string kAnimates = R"(
const context = document.getElementById('c').getContext('2d');
let frame = 0;
const draw = () => {
  const start = performance.now();
  while (performance.now() - start < 3) {
    context.fillStyle = `hsl(${frame++ % 360}, 80%, 50%)`;
    context.fillRect(frame % 160, (frame * 7) % 160, 4, 4);
  }
  requestAnimationFrame(draw);
};
requestAnimationFrame(draw);
setInterval(() => tell('poll'), 200);)";

// Yields every 40 ms for 1.5 s, then computes for 9.5 s without yielding, then polls: its thread is
// never held for the longest silence.
const std::string kComputesAfterSettingUp = R"(
const setUpStart = performance.now();
const setUp = () => {
  const chunk = performance.now();
  while (performance.now() - chunk < 40) {}
  if (performance.now() - setUpStart < 1500) {
    setTimeout(setUp, 0);
    return;
  }
  const start = performance.now();
  while (performance.now() - start < 9500) {}
  setInterval(() => tell('poll'), 200);
};
setUp();)";

// A frame of another site (localhost, where the page is 127.0.0.1) that never yields.
const std::string kFrameOfAnotherSiteSpins = R"(
const frame = document.createElement('iframe');
frame.src = location.href.replace('127.0.0.1', 'localhost').replace('/page', '/spinning-frame');
document.body.append(frame);)";

// No script of its own work: twelve large layers with a conic gradient, blurred and saturated,
// each turned for ever by a CSS animation. The engine's compositor, in the program's own process
// or a GPU process of the engine's, does nearly all the work; the renderer idles.
const std::string kTurnsLayersByCss = R"(
const layers = document.createElement('div');
layers.innerHTML = `<style>.layer { position: absolute; top: 0; left: 0; width: 500px;
  height: 800px; background: conic-gradient(red, yellow, lime, aqua, blue, magenta, red);
  filter: blur(12px) saturate(3); opacity: .5; animation: turn 1.8s linear infinite }
  @keyframes turn { to { transform: rotate(360deg) } }</style>` +
  Array.from({length: 12}, (_, i) =>
    `<div class="layer" style="animation-duration: ${1 + i * 0.15}s"></div>`).join('');
document.body.append(layers);)";

// The limits the cases run under: the lowered ceiling, `silence`, and a processor budget of 4 s
// in 8 s, the same share of the window as the program's.
RendererLimits limitsWith(std::chrono::milliseconds silence) {
  return {kLoweredCeiling, silence, 4s, 8s};
}

RendererLimits budgetOfAQuarter() {
  return {kLoweredCeiling, 10min, 2s, 8s};
}

// The same with a budget of 1 s in 8 s, for the pages that take a core and must be ended by it:
// a loaded machine may give such a page less than half a core, but not less than an eighth.
RendererLimits budgetOfAnEighth() {
  return {kLoweredCeiling, 10min, 1s, 8s};
}

bool processHolds(qint64 pid) {
  // An ended process whose parent has not collected it yet holds no memory.
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
}

enum class Then {
  Nothing,
  NextRequest,
  // Once the page is ended: the next request, then the page again and, once it is ended again,
  // another request. Each must show its page.
  NextRequestsOnceEnded,
};

struct GreedyCase {
  const char* name;
  std::string script;
  RendererLimits limits;
  Then then;
  bool ended;  // the page's renderer is ended
};

void PrintTo(const GreedyCase& page, std::ostream* out) {
  *out << page.name;
}

class GreedyPage : public ::testing::TestWithParam<GreedyCase>, protected PanelInWindow {
 protected:
  GreedyPage() : PanelInWindow(GetParam().limits) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showWithView());
    server.setPage("/next", "<script>fetch('/tell?next')</script>");
    server.setPage("/spinning-frame", "<script>for (;;) {}</script>");
  }

  LoopbackWebServer server;
};

TEST_P(GreedyPage, IsEndedOnlyWhenItTakesTheMachine) {
  const GreedyCase& page = GetParam();
  server.setPage("/page", pageRunning(page.script));
  web.navigate(server.site() + QStringLiteral("/page"));
  ASSERT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready");
  const qint64 renderer = view->page()->renderProcessPid();
  ASSERT_GT(renderer, 0);
  QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);

  if (page.then == Then::NextRequest) {
    QTest::qWait(1500);  // for the script to have started
    web.navigate(server.site() + QStringLiteral("/next"));
    EXPECT_EQ(server.waitForTarget("/tell?next"), "/tell?next") << "the next page never ran";
    EXPECT_EQ(view->url().path(), QStringLiteral("/next"));
  }
  if (page.ended) {
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(60000)) << "the renderer was never ended";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processHolds(renderer); }, 60000))
        << "the ended renderer still holds its memory";
    if (page.then == Then::NextRequestsOnceEnded) {
      for (int round = 0; round < 2; ++round) {
        web.navigate(server.site() + QStringLiteral("/next"));
        ASSERT_EQ(server.waitForTarget("/tell?next"), "/tell?next")
            << "no page shows after the end, round " << round;
        if (round == 0) {
          ended.clear();
          web.navigate(server.site() + QStringLiteral("/page"));
          ASSERT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready");
          ASSERT_TRUE(ended.wait(60000)) << "the page was not ended a second time";
        }
      }
    }
  } else {
    // Three times the longest silence, and twice the processor budget's window where it is
    // lowered, answering all along.
    const std::chrono::milliseconds window =
        page.limits.processorWindow < 1min ? page.limits.processorWindow : 0ms;
    QTest::qWait(static_cast<int>(std::max(page.limits.longestSilence * 3, window * 2).count()));
    EXPECT_TRUE(ended.isEmpty()) << "a page that answers was ended";
    EXPECT_EQ(view->page()->renderProcessPid(), renderer);
    const auto polls = [this] { return server.targets().count("/tell?poll"); };
    const qsizetype pollsSoFar = polls();
    EXPECT_TRUE(QTest::qWaitFor([&] { return polls() > pollsSoFar; }, 60000))
        << "the page stopped running";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GreedyPage,
    ::testing::Values(
        // The longest silence is longer than the waits here: only the shorter silence allowed
        // while the panel leaves a page can end these in time.
        GreedyCase{"SpinningPageReplacedByTheNextRequest", "for (;;) {}", limitsWith(10min),
                   Then::NextRequest, true},
        // It answers until it is asked to leave.
        GreedyCase{"PageSpinningAsItLeavesReplacedByTheNextRequest",
                   "window.onbeforeunload = () => { for (;;) {} };", limitsWith(10min),
                   Then::NextRequest, true},
        // Its rewritten history is no new document.
        GreedyCase{"PageRewritingItsHistoryAsItLeavesReplacedByTheNextRequest",
                   "window.onbeforeunload = () => { history.pushState({}, '', '?pushed');"
                   " for (;;) {} };",
                   limitsWith(10min), Then::NextRequest, true},
        GreedyCase{"SpinningPageEndedAfterItsSilence", "for (;;) {}", limitsWith(3s), Then::Nothing,
                   true},
        // Its own thread answers at once; its worker takes a core.
        GreedyCase{"PageWhoseWorkerSpinsEndedForItsProcessorTime",
                   "new Worker(URL.createObjectURL(new Blob(['for (;;) {}'])));",
                   budgetOfAnEighth(), Then::Nothing, true},
        // Whether the frame shares the page's renderer or has one of its own; by the budget, as
        // the longest silence is out of the way.
        GreedyCase{"PageWhoseFrameOfAnotherSiteSpinsEnded", kFrameOfAnotherSiteSpins,
                   budgetOfAnEighth(), Then::Nothing, true},
        GreedyCase{"PageWhoseLayersTheEngineTurnsEnded", kTurnsLayersByCss, budgetOfAQuarter(),
                   Then::Nothing, true},
        GreedyCase{"PageOverTheCeilingEnded", kEatsMemory, limitsWith(3s), Then::Nothing, true},
        // The engine's own processes outlive the page's: a renderer starts for the next page.
        GreedyCase{"PageOverTheCeilingEndedThenTheNextRequestsShow", kEatsMemory, limitsWith(3s),
                   Then::NextRequestsOnceEnded, true},
        GreedyCase{"AnimatedPageThatStillAnswersLeftAlone", kAnimates, limitsWith(2s),
                   Then::Nothing, false},
        // Its processor time in the set-up is no silence. With the program's ceiling, as the
        // renderers are read seldom far below it; 11 s of processor time is within the program's
        // budget, but not the lowered one, which is left out of the way.
        GreedyCase{"ComputationAfterAYieldingSetUpLeftAlone",
                   kComputesAfterSettingUp,
                   {kRendererMemoryCeilingBytes, 10s, 1h, 1h},
                   Then::Nothing,
                   false}),
    [](const ::testing::TestParamInfo<GreedyCase>& info) { return std::string(info.param.name); });

// Pages that each work within the lowered budget (4 s in 8 s), one after the other: the next is
// charged for its own work only, not for what the one before used within the window.
class PagesInTurn : public ::testing::Test, protected PanelInWindow {
 protected:
  PagesInTurn() : PanelInWindow(limitsWith(10min)) {}

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(showWithView()); }

  // Its worker computes for `ms`, then the page polls.
  static QByteArray pageWorking(int ms) {
    return pageRunning(R"(
const worker = new Worker(URL.createObjectURL(new Blob([
  'const start = Date.now(); while (Date.now() - start < )" +
                       std::to_string(ms) + R"() {} postMessage(0);'])));
worker.onmessage = () => { tell('done'); setInterval(() => tell('poll'), 200); };)");
  }

  LoopbackWebServer server;
};

TEST_F(PagesInTurn, NextPageIsChargedForItsOwnWorkOnly) {
  server.setPage("/first", pageWorking(3500));
  server.setPage("/second", pageWorking(2500));
  QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);
  web.navigate(server.site() + QStringLiteral("/first"));
  ASSERT_EQ(server.waitForTarget("/tell?done"), "/tell?done");
  web.navigate(server.site() + QStringLiteral("/second"));
  ASSERT_EQ(server.waitForTarget("/tell?done"), "/tell?done")
      << "the second page never finished its work";
  QTest::qWait(8000);  // the lowered window
  EXPECT_TRUE(ended.isEmpty()) << "the second page was ended";
  const auto polls = [this] { return server.targets().count("/tell?poll"); };
  const qsizetype pollsSoFar = polls();
  EXPECT_TRUE(QTest::qWaitFor([&] { return polls() > pollsSoFar; }, 60000))
      << "the second page stopped running";
}

// A page asked to leave that tries to pass for the next page, or to stay, before it spins. The
// next address is the program's own, with the date and time as its query, which a site can
// compute as well as the program does; the server answers it 2 s after it is asked, long after
// the page has done its trick. The longest silence is longer than the waits here: only the
// shorter silence allowed while the panel leaves a page can end the spinning ones in time.
struct LeavingCase {
  const char* name;
  std::string onLeaving;  // run 400 ms after the page is asked to leave; `next` is the address
};

void PrintTo(const LeavingCase& page, std::ostream* out) {
  *out << page.name;
}

class LeavingPage : public ::testing::TestWithParam<LeavingCase>, protected PanelInWindow {
 protected:
  LeavingPage() : PanelInWindow(limitsWith(10min)) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showWithView());
    server.setPage("/next", "<script>fetch('/tell?next')</script>");
    server.answerAfter("/next", 2s);
  }

  LoopbackWebServer server;
};

TEST_P(LeavingPage, TheNextRequestShowsItsPage) {
  const QString next = QStringLiteral("/next?12/15/26 10:30:00 AM");
  server.setPage("/page", pageRunning("const next = '" + QUrl(next).toEncoded().toStdString() +
                                      "';\nwindow.onbeforeunload = () => setTimeout(() => {" +
                                      GetParam().onLeaving + "}, 400);"));
  web.navigate(server.site() + QStringLiteral("/page"));
  ASSERT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready");
  QTest::qWait(1000);  // for the handler to be set

  web.navigate(server.site() + next);
  EXPECT_EQ(server.waitForTarget("/tell?next"), "/tell?next") << "the next page never ran";
  EXPECT_EQ(view->url().path(), QStringLiteral("/next"));
}

// Spins for `ms` milliseconds.
std::string spinFor(int ms) {
  return "const start = performance.now(); while (performance.now() - start < " +
         std::to_string(ms) + ") {}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingPage,
    ::testing::Values(
        LeavingCase{"ReplacesItsHistoryWithTheNextAddressThenSpins",
                    "history.replaceState({}, '', next); for (;;) {}"},
        LeavingCase{"PushesTheNextAddressThenSpins",
                    "history.pushState({}, '', next); for (;;) {}"},
        LeavingCase{"ChangesItsFragmentThenSpins", "location.hash = 'next'; for (;;) {}"},
        LeavingCase{"SpinsThenReplacesItsHistoryThenSpins",
                    spinFor(1500) + "; history.replaceState({}, '', next); for (;;) {}"},
        LeavingCase{"ReplacesItsHistoryWithTheNextAddress", "history.replaceState({}, '', next);"},
        LeavingCase{"NavigatesItselfToTheNextAddressThenSpins",
                    "location.href = next; " + spinFor(300) + "; for (;;) {}"},
        LeavingCase{"NavigatesItselfToTheNextAddress", "location.href = next;"},
        LeavingCase{"ReloadsThenSpins", "location.reload(); " + spinFor(300) + "; for (;;) {}"},
        LeavingCase{"Reloads", "location.reload();"},
        // A document of its own making, at the next address, that spins as it begins.
        LeavingCase{"RewritesItsDocumentThenSpins",
                    "history.replaceState({}, '', next); document.open();"
                    " document.write('<html><body><script>for (;;) {}</' + 'script>');"
                    " document.close();"},
        LeavingCase{"ShowsAJavaScriptAddressThenSpins",
                    "history.replaceState({}, '', next);"
                    " location.href = \"javascript:'<script>for (;;) {}</' + 'script>'\";"}),
    [](const ::testing::TestParamInfo<LeavingCase>& info) { return std::string(info.param.name); });

// Files of 4 MiB, one after another, each read whole, as a page that keeps a video or a miner fed
// downloads them; sent at 2 MiB/s, as a site sends them over a home connection.
const std::string kDownloadsWithoutEnd = R"(
(async () => {
  for (let n = 0; ; ++n) {
    await (await fetch('/blob?' + n, {cache: 'no-store'})).arrayBuffer();
    tell('got-' + n);
  }
})();)";

// 2 MiB in two files, then only small requests, as an ordinary page with a few large pictures.
const std::string kDownloadsTwoMebibytes = R"(
(async () => {
  for (let n = 0; n < 2; ++n) {
    await (await fetch('/mebibyte?' + n, {cache: 'no-store'})).arrayBuffer();
  }
  tell('downloaded');
  setInterval(() => tell('poll'), 200);
})();)";

// 3 MiB, then the same page again, which downloads as much: 3 MiB a page, but 6 MiB since the
// program asked for it.
const std::string kDownloadsThenLoadsItselfAgain = R"(
(async () => {
  for (let n = 0; n < 3; ++n) {
    await (await fetch('/mebibyte?' + n, {cache: 'no-store'})).arrayBuffer();
  }
  location.href = '/page?' + Date.now();
})();)";

struct DownloadingCase {
  const char* name;
  std::string script;
  bool clicked;         // the player clicks in the panel once the page is shown
  bool requestedAgain;  // then the program asks for the page again
  // The page is ended; otherwise it runs on until it reports `runsUntil`.
  bool ended;
  const char* runsUntil;
};

void PrintTo(const DownloadingCase& page, std::ostream* out) {
  *out << page.name;
}

class DownloadingPage : public ::testing::TestWithParam<DownloadingCase>, protected PanelInWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showWithView());
    constexpr qint64 kMebibyte = 1 << 20;
    server.serveSlowly("/blob", 4 * kMebibyte, 2 * kMebibyte);
    server.serveSlowly("/mebibyte", kMebibyte, 2 * kMebibyte);
    server.setPage("/page", pageRunning(GetParam().script));
    server.setPage("/next", "<script>fetch('/tell?next')</script>");
  }

  void showPage() {
    web.navigate(server.site() + QStringLiteral("/page"));
    ASSERT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready");
  }

  LoopbackWebServer server;
};

TEST_P(DownloadingPage, IsEndedOnlyPastFourMegabytesBeforeThePlayerTouchedThePanel) {
  const DownloadingCase& page = GetParam();
  ASSERT_NO_FATAL_FAILURE(showPage());
  if (page.clicked) {
    // As the player clicks: the press and release reach the widget the view shows the page in.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton);
  }
  if (page.requestedAgain) {
    ASSERT_NO_FATAL_FAILURE(showPage());
  }
  const qint64 renderer = view->page()->renderProcessPid();
  ASSERT_GT(renderer, 0);
  QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);

  constexpr qint64 kMebibyte = 1 << 20;
  if (page.ended) {
    // Long past the bound, had the page been left to download.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ended.isEmpty() || server.bytesSent() > 24 * kMebibyte; }, 120000));
    ASSERT_FALSE(ended.isEmpty()) << "the page was never ended; the server sent "
                                  << server.bytesSent() / kMebibyte << " MiB";
    // The bound is checked several times a second, and the page gets 2 MiB a second: it is
    // ended before it has twice the bound, even when the machine is busy.
    EXPECT_LT(server.bytesSent(), 8 * kMebibyte)
        << "the page got " << server.bytesSent() / kMebibyte << " MiB before it was ended";
    RecordProperty("bytes_sent_before_the_end", std::to_string(server.bytesSent()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processHolds(renderer); }, 60000));
    // The panel stays empty until the next request, which shows its page.
    web.navigate(server.site() + QStringLiteral("/next"));
    EXPECT_EQ(server.waitForTarget("/tell?next"), "/tell?next") << "no page shows after the end";
  } else {
    EXPECT_EQ(server.waitForTarget(page.runsUntil), page.runsUntil);
    QTest::qWait(2000);  // for several checks of the bound since
    EXPECT_TRUE(ended.isEmpty()) << "the page was ended";
    EXPECT_EQ(view->page()->renderProcessPid(), renderer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadingPage,
    ::testing::Values(DownloadingCase{"FilesOneAfterAnotherEndedPastFourMegabytes",
                                      kDownloadsWithoutEnd, false, false, true, nullptr},
                      // 12 MiB and more.
                      DownloadingCase{"FilesOneAfterAnotherLeftAloneOnceThePlayerClicked",
                                      kDownloadsWithoutEnd, true, false, false, "/tell?got-2"},
                      // The click was on the page before.
                      DownloadingCase{"FilesOneAfterAnotherEndedWhenAskedForAgainAfterAClick",
                                      kDownloadsWithoutEnd, true, true, true, nullptr},
                      DownloadingCase{"PageLoadingItselfAgainBeforeTheBoundEnded",
                                      kDownloadsThenLoadsItselfAgain, false, false, true, nullptr},
                      DownloadingCase{"OrdinaryPageOfTwoMebibytesLeftAlone", kDownloadsTwoMebibytes,
                                      false, false, false, "/tell?downloaded"}),
    [](const ::testing::TestParamInfo<DownloadingCase>& info) {
      return std::string(info.param.name);
    });

// The most a renderer has held of its own since it started, as far as the system can tell: its
// peak in memory, less the libraries and files it maps now.
std::int64_t peakHeldBytes(pid_t renderer) {
  QFile status(QStringLiteral("/proc/%1/status").arg(renderer));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  const QByteArray text = status.readAll();
  const auto field = [&](const QByteArray& name) {
    const qsizetype at = text.indexOf("\n" + name + ':');
    return at < 0 ? 0 : text.mid(at + name.size() + 2).trimmed().split(' ').value(0).toLongLong();
  };
  return (field("VmHWM") - field("RssFile")) * 1024;
}

// After `restMs` at rest, two workers write typed arrays as fast as the machine lets them, each on
// a core of its own where there are two, never yielding: the fastest a page grows here.
QByteArray burstingAfter(int restMs) {
  return pageRunning(R"(
setTimeout(() => {
  for (let i = 0; i < 2; ++i) {
    new Worker(URL.createObjectURL(new Blob(['const kept = []; for (let n = 1; ; n++) {'
      + ' const block = new Uint8Array(16 << 20); block.fill(n | 1); kept.push(block); }'])));
  }
}, )" + std::to_string(restMs) +
                     ");");
}

// Twice the lowered ceiling: the more room below it, the longer the page may rest unread.
constexpr std::int64_t kBurstCeiling = 2 * kLoweredCeiling;

class BurstFromRest : public ::testing::Test, protected PanelInWindow {
 protected:
  BurstFromRest() : PanelInWindow({kBurstCeiling, 10min, 4s, 8s}) {}
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(showWithView()); }

  LoopbackWebServer server;
};

// Each run rests a little longer, so that over the runs the burst begins at every point between
// two of the watch's readings, just after one among them.
TEST_F(BurstFromRest, IsEndedWithinATenthPastTheCeilingEveryTime) {
  for (int run = 0; run < 5; ++run) {
    const int restMs = 3000 + 400 * run;
    const QByteArray path = "/burst-" + QByteArray::number(run);
    server.setPage(path, burstingAfter(restMs));
    web.navigate(server.site() + QString::fromLatin1(path));
    ASSERT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready");
    const auto renderer = static_cast<pid_t>(view->page()->renderProcessPid());
    ASSERT_GT(renderer, 0);
    QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);
    // Sampled on a thread of its own, which the window's events cannot hold up.
    std::atomic<std::int64_t> peak = 0;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
      while (sampling) {
        peak = std::max<std::int64_t>(peak, peakHeldBytes(renderer));
        std::this_thread::sleep_for(2ms);
      }
    });
    const bool endedInTime = ended.wait(60000) || !ended.isEmpty();
    sampling = false;
    sampler.join();
    ASSERT_TRUE(endedInTime) << "the renderer was never ended, run " << run;
    EXPECT_LE(peak, kBurstCeiling + kBurstCeiling / 10)
        << "the renderer held " << (peak >> 20) << " MiB after " << restMs << " ms at rest";
  }
}

// A page whose script holds the renderer for 3 s while it loads, as an ordinary page may on a
// slow or busy machine, with the limits the program has.
class SlowPage : public ::testing::Test, protected PanelInWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showWithView());
    server.setPage("/first", "<script>fetch('/tell?first')</script>");
    server.setPage("/slow", R"(<!doctype html><html><body><p>Slow</p><script>
const start = performance.now();
while (performance.now() - start < 3000) {}
fetch('/tell?slow-ran');
</script></body></html>)");
  }

  LoopbackWebServer server;
};

TEST_F(SlowPage, NextAddressHeldUpByItsOwnScriptIsShownOnceAndNotEnded) {
  web.navigate(server.site() + QStringLiteral("/first"));
  ASSERT_EQ(server.waitForTarget("/tell?first"), "/tell?first");
  QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);

  web.navigate(server.site() + QStringLiteral("/slow"));
  ASSERT_EQ(server.waitForTarget("/tell?slow-ran"), "/tell?slow-ran");
  QTest::qWait(3000);  // for a load run again to have reached the server
  EXPECT_TRUE(ended.isEmpty()) << "the slow page's renderer was ended";
  EXPECT_EQ(server.targets().count("/slow"), 1) << "the slow page was asked for again";
  EXPECT_EQ(server.targets().count("/tell?slow-ran"), 0) << "the slow page ran twice";
}

// A page still loading (an image its server never answers) when the next request comes.
class StillLoadingPage : public ::testing::Test, protected PanelInWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(showWithView());
    server.neverAnswer("/never");
    server.setPage("/loading", "<img src='/never'><script>fetch('/tell?loading')</script>");
    server.setPage("/next", "<script>fetch('/tell?next')</script>");
  }

  LoopbackWebServer server;
};

TEST_F(StillLoadingPage, NextPageOnceShownIsNotAskedForAgainWhenItsRendererEnds) {
  web.navigate(server.site() + QStringLiteral("/loading"));
  ASSERT_EQ(server.waitForTarget("/tell?loading"), "/tell?loading");
  web.navigate(server.site() + QStringLiteral("/next"));
  ASSERT_EQ(server.waitForTarget("/tell?next"), "/tell?next");
  QTest::qWait(1000);
  QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);

  // As a crash, or another program, would end it.
  ASSERT_EQ(::kill(static_cast<pid_t>(view->page()->renderProcessPid()), SIGKILL), 0);
  ASSERT_TRUE(ended.wait(60000));
  QTest::qWait(3000);  // for a load run again to have reached the server
  EXPECT_EQ(server.targets().count("/next"), 1) << "the shown page was asked for again";
}

}  // namespace
}  // namespace morvane::testing
