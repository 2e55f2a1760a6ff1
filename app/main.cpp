// Morvane: builds the real services, opens the window and runs the event loop.
#include <QApplication>
#include <QDir>

#include "app/form1.h"
#include "platform/clock_seeded_random.h"
#include "platform/plugin_web_view.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_message_boxes.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_shell_open.h"
#include "platform/qt_storage_volumes.h"
#include "platform/system_clock.h"

int main(int argc, char* argv[]) {
  morvane::PluginWebView::prepareProcess();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  QApplication::setOrganizationName(QStringLiteral("Morvane"));

  morvane::QtEventPump pump;
  morvane::QtMessageBoxes boxes;
  morvane::SystemClock clock;
  morvane::ClockSeededRandom random(clock);
  morvane::QtSettingsStore settings;
  // The web engine's plugin lies beside the program while it is built, and in its own folder
  // under the library folder once installed.
  const QDir programFolder(QApplication::applicationDirPath());
  const QString installedPluginFolder =
      programFolder.filePath(QStringLiteral(MORVANE_PLUGIN_DIR_FROM_PROGRAM));
  morvane::QtShellOpen shell;
  morvane::PluginWebView web({programFolder.path(), installedPluginFolder}, shell);
  // Asked from threads that may outlive the window, or still wait on a volume at exit: never
  // destroyed.
  static auto* const volumes = new morvane::QtStorageVolumes;
  morvane::Form1 form(
      morvane::Services{pump, boxes, clock, random, settings, web, shell, *volumes});
  boxes.setParentWindow(&form);
  web.startAfterFirstPaint(*form.controls().WebBrowser1);

  form.load();
  if (pump.ending()) {
    return 0;
  }
  return QApplication::exec();
}
