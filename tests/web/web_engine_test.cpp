// The real web view: the engine's plugin, started once the window is drawn, sends the panel
// request to a web server on this machine.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/plugin_web_view.h"
#include "support/fake_clock.h"
#include "support/fake_shell_open.h"
#include "web/loopback_web_server.h"
#include "web/web_panel.h"

namespace morvane::testing {
namespace {

TEST(WebEngine, ThePanelRequestReachesTheServerWithTheDateAndTimeAsItsQuery) {
  LoopbackWebServer server;
  QWidget window;
  window.resize(400, 400);
  QWidget placeholder(&window);
  placeholder.setGeometry(200, 24, 161, 369);
  FakeShellOpen browser;
  PluginWebView web({QStringLiteral(MORVANE_PLUGIN_DIR)}, browser);
  web.startAfterFirstPaint(placeholder);
  FakeClock clock;
  std::int16_t panelTickInt = 0;
  WebPanel panel(server.site(), web, clock, panelTickInt);

  panel.request();  // before the engine runs: held
  // Work that waits for the engine's start runs once its view is in the placeholder.
  bool viewMadeFirst = false;
  web.whenStarted([&] { viewMadeFirst = !placeholder.children().isEmpty(); });
  window.show();

  // Spaces are escaped, as an address must; slashes and colons go as they are.
  EXPECT_EQ(server.waitForTarget("/morvane.htm"), "/morvane.htm?12/15/26%2010:30:00%20AM");
  EXPECT_TRUE(web.engineStarted());
  EXPECT_TRUE(viewMadeFirst);

  clock.time = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
  panel.request();
  EXPECT_EQ(server.waitForTarget("/morvane.htm"), "/morvane.htm?1/1/27");
}

}  // namespace
}  // namespace morvane::testing
