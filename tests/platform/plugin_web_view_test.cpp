// Without the web engine's plugin the window goes on without a web view.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/plugin_web_view.h"
#include "support/fake_shell_open.h"

namespace morvane::testing {
namespace {

TEST(PluginWebView, WithoutThePluginThePlaceholderStaysAndAddressesGoNowhere) {
  QWidget window;
  QWidget placeholder(&window);
  placeholder.resize(100, 100);
  FakeShellOpen browser;
  PluginWebView web({QStringLiteral("/nonexistent/morvane")}, browser);
  web.startAfterFirstPaint(placeholder);
  web.navigate(QStringLiteral("https://panel.morvane.example/morvane.htm?1/1/27"));
  bool workRan = false;
  web.whenStarted([&] { workRan = true; });

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web.engineMissing(); }));

  EXPECT_FALSE(web.engineStarted());
  // What waited for the engine's start goes on without it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return workRan; }));
  EXPECT_TRUE(placeholder.children().isEmpty());
  web.navigate(QStringLiteral("https://panel.morvane.example/morvane.htm?1/2/27"));
  EXPECT_TRUE(placeholder.children().isEmpty());
}

}  // namespace
}  // namespace morvane::testing
