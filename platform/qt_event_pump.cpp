// Event pumping through QCoreApplication, and the one way the program ends.
#include "platform/qt_event_pump.h"

#include <QCoreApplication>

namespace morvane {

bool QtEventPump::pump() {
  if (ending_) {
    return false;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !ending_;
}

void QtEventPump::endProgram() {
  ending_ = true;
  // The main loop returns as soon as the handlers on the stack have unwound; their loops stop at
  // the next pump because pump() now refuses to run events.
  QCoreApplication::exit(0);
}

}  // namespace morvane
