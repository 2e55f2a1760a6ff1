// Morvane: builds the real services, opens the window and runs the event loop.
#include <QApplication>

#include "app/form1.h"
#include "platform/clock_seeded_random.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_message_boxes.h"
#include "platform/qt_settings_store.h"
#include "platform/system_clock.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  QApplication::setOrganizationName(QStringLiteral("Morvane"));

  morvane::QtEventPump pump;
  morvane::QtMessageBoxes boxes;
  morvane::SystemClock clock;
  morvane::ClockSeededRandom random(clock);
  morvane::QtSettingsStore settings;
  morvane::Form1 form(morvane::Services{pump, boxes, clock, random, settings});
  boxes.setParentWindow(&form);

  form.load();
  if (pump.ending()) {
    return 0;
  }
  return QApplication::exec();
}
