// Runs the tests inside a QApplication on the offscreen platform unless another is asked for. The
// per-user settings live in a temporary folder, so no test can reach the real user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/plugin_web_view.h"
#include "support/lowered_limits.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Some tests start the web engine, which reads its settings from the process once: its script
  // heap is held as for the lowest ceiling a test gives a page.
  morvane::PluginWebView::prepareProcess({morvane::testing::kLoweredCeiling});
  QApplication app(argc, argv);
  const QTemporaryDir settingsHome;
  if (!settingsHome.isValid()) {
    return 1;
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
