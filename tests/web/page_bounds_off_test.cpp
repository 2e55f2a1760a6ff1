// When the engine runs its pages where they cannot be ended (in the program's own process, or
// each started by the engine itself), the program says so once on the terminal and asks the page
// nothing. The engine reads its switches once per process: each case runs this program again,
// with the switch, for the one disabled test below.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "support/lowered_limits.h"
#include "web/loopback_web_server.h"
#include "web/panel_in_window.h"

namespace morvane::testing {
namespace {

using namespace std::chrono_literals;

const QByteArray kSaid = "The panel's page runs without its bounds";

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

}  // namespace
}  // namespace morvane::testing
