// When the engine runs its pages where they cannot be ended (in the program's own process, or
// each started by the engine itself), the program says so once on the terminal and asks the page
// nothing: told so by the switches it knows up front, or finding it out from the page's renderer
// while it runs. The engine reads its switches once per process: each case runs this program
// again, with the switch, for one of the disabled tests below.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <ostream>

#include "support/lowered_limits.h"
#include "web/devtools_session.h"
#include "web/loopback_web_server.h"
#include "web/panel_in_window.h"

namespace morvane::testing {
namespace {

using namespace std::chrono_literals;

const QByteArray kSaid = "The panel's page runs without its bounds";
const QByteArray kHeldByReadings = "memory ceiling (256 MiB) is held by the program's readings";

class PanelWithoutBounds : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelWithoutBounds, IsSaidOnceAndTheNextPagesStillShow) {
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The engine starts without its zygote only with its sandbox off.
  environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QString::fromLatin1(GetParam()));
  environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  // Run in the program's own process, the engine's renderer leaves what it holds unreleased at
  // the end, which the sanitizer's build would report as leaks of this program.
  environment.insert(
      QStringLiteral("ASAN_OPTIONS"),
      environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
  run.setProcessEnvironment(environment);
  run.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_also_run_disabled_tests"),
       QStringLiteral("--gtest_filter=SpinningPanelWithoutBounds.DISABLED_ShowsTheNextPages")});
  ASSERT_TRUE(run.waitForFinished(100000));
  const QByteArray said = run.readAllStandardError() + run.readAllStandardOutput();
  EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
  EXPECT_EQ(said.count(kSaid), 1) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switches, PanelWithoutBounds,
                         ::testing::Values("--single-process", "--no-zygote"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "SingleProcess" : "NoZygote");
                         });

class SpinningPanelWithoutBounds : public ::testing::Test, protected PanelInWindow {
 protected:
  SpinningPanelWithoutBounds() : PanelInWindow({kLoweredCeiling, 2s, 2s, 4s}) {}
  LoopbackWebServer server;
};

// A page that holds its renderer past the silence allowed, then two requests. (A script that never
// yields would keep the program from ending: with its pages in its own process, the engine waits
// for their thread.)
TEST_F(SpinningPanelWithoutBounds, DISABLED_ShowsTheNextPages) {
  ASSERT_NO_FATAL_FAILURE(showWithView());
  server.setPage("/spin",
                 "<script>fetch('/tell?spin'); setTimeout(() => {"
                 " const start = performance.now();"
                 " while (performance.now() - start < 4000) {} }, 200)</script>");
  server.setPage("/next", "<script>fetch('/tell?next')</script>");
  web.navigate(server.site() + QStringLiteral("/spin"));
  ASSERT_EQ(server.waitForTarget("/tell?spin"), "/tell?spin");
  QTest::qWait(5000);  // past the silence and the budget the page would have had
  for (int round = 0; round < 2; ++round) {
    web.navigate(server.site() + QStringLiteral("/next?%1").arg(round));
    ASSERT_EQ(server.waitForTarget("/tell?next"), "/tell?next");
  }
}

struct AskingCase {
  const char* name;
  const char* switches;
  bool boundsOff;
};

void PrintTo(const AskingCase& c, std::ostream* out) {
  *out << c.name;
}

class PanelWatchedFromOutside : public ::testing::TestWithParam<AskingCase> {};

// Watched through the engine's DevTools, every script the engine runs in the page pauses it: the
// page's own scripts are none, so each pause is the program asking. A page whose renderer turns
// out not to be the zygote's child while the program runs (the engine told to start each
// renderer itself, in a spelling the program does not know up front) is asked nothing once that
// is said; a page with its bounds is asked as its next address loads, which shows the watch sees
// the asking.
TEST_P(PanelWatchedFromOutside, IsAskedOnlyWhileItsBoundsHold) {
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (GetParam().switches[0] != '\0') {
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QString::fromLatin1(GetParam().switches));
  }
  environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"),
                     QString::number(DevToolsSession::freePort()));
  environment.insert(QStringLiteral("MORVANE_TEST_BOUNDS_OFF"),
                     GetParam().boundsOff ? QStringLiteral("1") : QStringLiteral("0"));
  run.setProcessEnvironment(environment);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=WatchedPanel.DISABLED_ShowsTwoPages")});
  ASSERT_TRUE(run.waitForFinished(100000));
  const QByteArray said = run.readAllStandardError() + run.readAllStandardOutput();
  EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
  const QRegularExpressionMatch asked =
      QRegularExpression(QStringLiteral("asked the page (\\d+) times")).match(said);
  ASSERT_TRUE(asked.hasMatch()) << said.toStdString();
  if (GetParam().boundsOff) {
    // Found out while the program runs, not from the switches.
    EXPECT_EQ(
        said.count(kSaid +
                   " on processor time, memory and network use: the engine starts each renderer "
                   "itself, without its zygote"),
        1)
        << said.toStdString();
    EXPECT_EQ(asked.captured(1).toInt(), 0) << said.toStdString();
    EXPECT_EQ(said.count(kHeldByReadings), 0) << said.toStdString();
  } else {
    EXPECT_EQ(said.count(kSaid), 0) << said.toStdString();
    EXPECT_EQ(said.count(kHeldByReadings), 1) << said.toStdString();
    EXPECT_GT(asked.captured(1).toInt(), 0) << said.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, PanelWatchedFromOutside,
    ::testing::Values(AskingCase{"StartedWithoutZygote", "--no-zygote=1", true},
                      AskingCase{"Bounded", "", false}),
    [](const ::testing::TestParamInfo<AskingCase>& info) { return std::string(info.param.name); });

// Set on whichever thread says something.
std::atomic<bool> boundsSaidOff = false;
QtMessageHandler passOnMessage = nullptr;

void noteBoundsOff(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QString::fromLatin1(kSaid))) {
    boundsSaidOff = true;
  }
  passOnMessage(type, context, message);
}

class WatchedPanel : public ::testing::Test, protected PanelInWindow {
 protected:
  WatchedPanel() : PanelInWindow({kLoweredCeiling, 2s, 2s, 4s}) {
    passOnMessage = qInstallMessageHandler(noteBoundsOff);
  }
  ~WatchedPanel() override { qInstallMessageHandler(passOnMessage); }
  LoopbackWebServer server;
};

// Shows a page, attaches to it once the bounds are known (off, or holding), and loads the next,
// counting the scripts the engine runs in the page meanwhile.
TEST_F(WatchedPanel, DISABLED_ShowsTwoPages) {
  ASSERT_NO_FATAL_FAILURE(showWithView());
  server.setPage("/first", "<title>first</title><p>first</p>");
  server.setPage("/second", "<title>second</title><p>second</p>");
  web.navigate(server.site() + QStringLiteral("/first"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return view->title() == QStringLiteral("first"); }, 60000));
  if (qEnvironmentVariableIntValue("MORVANE_TEST_BOUNDS_OFF") == 1) {
    ASSERT_TRUE(QTest::qWaitFor([] { return boundsSaidOff.load(); }, 60000));
  }
  int asked = 0;
  DevToolsSession session(
      [&asked](DevToolsSession& self, const QString& method, const QJsonObject&) {
        if (method == QStringLiteral("Debugger.paused")) {
          ++asked;
          self.send(QStringLiteral("Debugger.resume"));
        }
      });
  ASSERT_NO_FATAL_FAILURE(session.attach(
      static_cast<quint16>(qEnvironmentVariableIntValue("QTWEBENGINE_REMOTE_DEBUGGING")),
      server.site() + QStringLiteral("/first")));
  ASSERT_TRUE(session.command(QStringLiteral("Debugger.enable")));
  ASSERT_TRUE(session.command(
      QStringLiteral("Debugger.setInstrumentationBreakpoint"),
      {{QStringLiteral("instrumentation"), QStringLiteral("beforeScriptExecution")}}));
  web.navigate(server.site() + QStringLiteral("/second"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return view->title() == QStringLiteral("second"); }, 60000));
  // The program asks as the load is asked for, then each second until the new page has begun.
  (void)QTest::qWaitFor([&asked] { return asked > 0; }, 5000);
  std::printf("asked the page %d times\n", asked);
  std::fflush(stdout);
}

}  // namespace
}  // namespace morvane::testing
