// The real web view in WebBrowser1's place of a shown window, started from the engine's plugin as
// the program starts it, for the tests of pages in the real engine.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWebEngineView>
#include <QWidget>

#include "platform/plugin_web_view.h"
#include "support/fake_shell_open.h"

namespace morvane::testing {

class PanelInWindow {
 protected:
  explicit PanelInWindow(RendererLimits limits = {})
      : web{{QStringLiteral(MORVANE_PLUGIN_DIR)}, browser, limits} {}

  // Shows the window and waits for the view, which comes a turn after the engine has started.
  void showWithView() {
    window.resize(400, 400);
    placeholder.setGeometry(200, 24, 161, 369);
    web.startAfterFirstPaint(placeholder);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return (view = placeholder.findChild<QWebEngineView*>()) != nullptr; }, 60000));
  }

  QWidget window;
  QWidget placeholder{&window};
  FakeShellOpen browser;
  PluginWebView web;
  QWebEngineView* view = nullptr;
};

}  // namespace morvane::testing
