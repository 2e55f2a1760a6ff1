// Hands addresses to the desktop's URL handler.
#include "platform/qt_shell_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace morvane {

void QtShellOpen::open(const QString& address, ShowState /*show*/) {
  // The desktop's URL handler takes no show state, so a minimized request opens the browser as
  // the desktop opens it. Whether it opened is nobody's concern.
  QDesktopServices::openUrl(QUrl(address));
}

}  // namespace morvane
