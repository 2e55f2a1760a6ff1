// Hands web addresses to the desktop's URL opener, in the environment the program was started
// with.
#include "platform/qt_shell_open.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

#include "platform/engine_environment.h"
#include "platform/web_address.h"

namespace morvane {

QtShellOpen::QtShellOpen(QStringList opener) : opener_(std::move(opener)) {}

void QtShellOpen::open(const QString& address, ShowState /*show*/) {
  // Only the web goes to the browser: an address of any other scheme would reach whatever
  // program the desktop keeps for it.
  const QUrl url(address);
  if (!isWebAddress(url) || opener_.isEmpty()) {
    return;
  }
  // The opener is the one QDesktopServices would pick first, started here rather than through it
  // so that it does not inherit the web engine's settings. The desktop's opener takes no show
  // state, so a minimized request opens the browser as the desktop opens it. Whether it opened is
  // nobody's concern.
  // Looked up here because QProcess, given a name it cannot find, executes an empty path; where
  // the desktop has no opener, nothing opens.
  const QProcessEnvironment environment = startingEnvironment();
  const QString program = QStandardPaths::findExecutable(
      opener_.first(), environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
  if (program.isEmpty()) {
    return;
  }
  QProcess opener;
  opener.setProgram(program);
  opener.setArguments(opener_.mid(1) << QString::fromLatin1(url.toEncoded()));
  opener.setProcessEnvironment(environment);
  opener.startDetached();
}

}  // namespace morvane
