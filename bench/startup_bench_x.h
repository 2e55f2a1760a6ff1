// The startup bench's X side: the top-level windows that map on its Xvfb.
#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace startup_bench {

using Clock = std::chrono::steady_clock;

// One _NET_WM_PING sent to a window, and its reply if one came.
struct Ping {
  Clock::time_point sent;
  std::optional<Clock::time_point> answered;
};

struct MappedWindow {
  Window window;
  Clock::time_point at;  // when the map reached us
};

// Watches top-level windows being mapped, and talks to them as a window manager and a keyboard
// would.
class WindowWatcher {
 public:
  explicit WindowWatcher(const std::string& display);
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // Forgets the windows mapped so far.
  void forget();

  // The next top-level window that maps before the deadline.
  std::optional<MappedWindow> waitForMap(Clock::time_point deadline);

  // Asks every shown top-level window to close, as a window manager's close button does. A window
  // that turned to OpenGL after it was shown is a new window by then.
  void requestCloseOfShownWindows();

  // Pings the window as a window manager does, every `period` until `until`, and notes when each
  // reply comes. Qt answers on its user-interface thread, so a late reply is a stall that a click
  // would meet too. Windows mapped meanwhile are not reported by waitForMap.
  std::vector<Ping> pingUntil(Window window, Clock::duration period, Clock::time_point until);

  // Presses and releases Return in the window.
  void pressReturn(Window window);

 private:
  void requestClose(Window window);
  // A WM_PROTOCOLS message, as a window manager sends it.
  void sendProtocolMessage(Window window, Atom protocol, long time);

  Display* display_;
  Atom wmProtocols_;
  Atom wmDeleteWindow_;
  Atom netWmPing_;
};

}  // namespace startup_bench
