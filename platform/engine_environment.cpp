// The engine's settings, and the environment kept from before them.
#include "platform/engine_environment.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

namespace morvane {

namespace {

std::optional<QProcessEnvironment>& keptEnvironment() {
  static std::optional<QProcessEnvironment> kept;
  return kept;
}

}  // namespace

void prepareEngineEnvironment(std::int64_t scriptHeapBytes) {
  keptEnvironment() = QProcessEnvironment::systemEnvironment();
  // The engine's own switches, after any given to it already (the last of a kind holds).
  QByteArray switches = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!switches.isEmpty()) {
    switches += ' ';
  }
  switches += "--js-flags=--max-old-space-size=" +
              QByteArray::number(std::max<std::int64_t>(scriptHeapBytes >> 20, 1));
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", switches);
  // Chromium refuses to run as root with its sandbox on, so as root (continuous integration runs
  // as root) the engine has to go without it. Every other user keeps the sandbox.
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // Nothing in the program draws through OpenGL, the web view included. Left with OpenGL on X11,
  // the engine still opens a context at its start, and the driver writes its shader cache into
  // the player's home folder.
  qputenv("QT_XCB_GL_INTEGRATION", "none");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // The same on Wayland, which has no switch of its own for it: asked for a buffer integration
  // that does not exist, Qt's Wayland platform has no OpenGL. Left with it, the platform loads the
  // driver before the window's first frame, which then came about three times later. Qt 6.4's
  // platform draws the window's title bar only with that integration loaded, so there it stays.
  qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
#endif
  // Qt 6.8's engine still has its helper processes load the software OpenGL driver, whose shader
  // cache would go to the player's home folder; the program writes no file but its settings.
  qputenv("MESA_SHADER_CACHE_DISABLE", "true");
  // The same for NVIDIA's driver, wherever a driver is still loaded.
  qputenv("__GL_SHADER_DISK_CACHE", "0");
}

QProcessEnvironment startingEnvironment() {
  // The engine adds variables of its own once it runs, so the kept copy is the one to give.
  QProcessEnvironment environment =
      keptEnvironment().value_or(QProcessEnvironment::systemEnvironment());
  // The desktop's notice of the game's own launch (X11's startup notification, Wayland's
  // activation token), which Qt took at its start to bring the game's window up. Passed on, it
  // would tell the desktop that a browser started by a click is that launch, already done, and a
  // desktop that guards the focus may then open the browser behind the game. Qt requests a fresh
  // token for a click only through its private interfaces: the browser gets none.
  environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
  environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
  return environment;
}

}  // namespace morvane
