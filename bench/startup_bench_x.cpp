// Reading map events and sending requests through Xlib.
#include "startup_bench_x.h"

#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace startup_bench {

namespace {

// A window may be gone by the time a request reaches it; that is no reason to stop the bench.
int ignoreXErrors(Display*, XErrorEvent*) {
  // Xlib ignores this value; what matters is that its default handler, which ends the process, is
  // replaced.
  return 0;
}

}  // namespace

WindowWatcher::WindowWatcher(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) {
    throw std::runtime_error("cannot open display " + display);
  }
  // The handler is set for the whole process, not just for display_.
  XSetErrorHandler(ignoreXErrors);
  // Maps come as substructure events; Qt sends its ping replies to the root window as structure
  // events.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask | StructureNotifyMask);
  wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  netWmPing_ = XInternAtom(display_, "_NET_WM_PING", False);
  // Once this returns, the server has the event selection in effect, so a window mapped from now
  // on is reported.
  XSync(display_, False);
}

WindowWatcher::~WindowWatcher() {
  XCloseDisplay(display_);
}

void WindowWatcher::forget() {
  // The round trip brings in the events the server has already sent, so the loop discards those
  // too.
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
  }
}

std::optional<MappedWindow> WindowWatcher::waitForMap(Clock::time_point deadline) {
  for (;;) {
    // Xlib's queue is emptied before the socket is polled: events it has already read no longer
    // make the socket readable, and poll would sleep past them. Events that do not match are
    // dropped, ping replies among them.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_) &&
          !event.xmap.override_redirect) {
        return MappedWindow{event.xmap.window, Clock::now()};
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return std::nullopt;
    }
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
}

void WindowWatcher::requestCloseOfShownWindows() {
  Window root;
  Window parent;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // A window may vanish after XQueryTree listed it; the call then gives 0 and attributes is
    // unset, so this test must come first.
    if (XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable && !attributes.override_redirect) {
      requestClose(children[i]);
    }
  }
  XFree(children);
  // requestClose() only queues its message in Xlib's buffer; this sends them all off.
  XFlush(display_);
}

void WindowWatcher::requestClose(Window window) {
  sendProtocolMessage(window, wmDeleteWindow_, CurrentTime);
}

void WindowWatcher::sendProtocolMessage(Window window, Atom protocol, long time) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = wmProtocols_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(protocol);
  event.xclient.data.l[1] = time;
  event.xclient.data.l[2] = static_cast<long>(window);
  // With an empty event mask the message goes to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
}

std::vector<Ping> WindowWatcher::pingUntil(Window window, Clock::duration period,
                                           Clock::time_point until) {
  const Window root = DefaultRootWindow(display_);
  std::vector<Ping> pings;
  auto next = Clock::now();
  for (;;) {
    const auto now = Clock::now();
    if (now >= until) {
      return pings;
    }
    if (now >= next) {
      // The ping's timestamp is its number here; the client sends the message back as it came.
      sendProtocolMessage(window, netWmPing_, static_cast<long>(pings.size()));
      XFlush(display_);
      pings.push_back({Clock::now(), std::nullopt});
      // The schedule advances from the due time, not from now, so a delayed loop catches up: with
      // a period of 100 ms, a ping due at 100 but sent at 250 sets next to 200, and another
      // follows at once.
      next += period;
    }
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ClientMessage && event.xclient.window == root &&
          static_cast<Atom>(event.xclient.data.l[0]) == netWmPing_) {
        // The number is the ping's index in pings, as the size before push_back was sent. The
        // bounds test rejects numbers never sent, and only the first reply to a ping counts. A
        // ping with no reply by the end stays without an answer.
        const auto number = static_cast<size_t>(event.xclient.data.l[1]);
        if (number < pings.size() && !pings[number].answered) {
          pings[number].answered = Clock::now();
        }
      }
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min(next, until) - Clock::now())
            .count();
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // A negative timeout would make poll wait without limit, so an overdue ping gives 0. A
    // remainder below one millisecond is cut to 0 too, and the loop then turns without sleeping
    // until the time comes.
    poll(&connection, 1, static_cast<int>(std::max<long>(wait, 0)));
  }
}

void WindowWatcher::pressReturn(Window window) {
  // Focus is asked for before the keys are sent, and requests on one connection are handled in
  // order. If the window cannot take it, the error goes to ignoreXErrors().
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XEvent event{};
  event.xkey.display = display_;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display_);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display_, XK_Return);
  for (const int type : {KeyPress, KeyRelease}) {
    // type shares its place with xkey.type in the union, so the one event serves for both press
    // and release, each sent with its matching mask.
    event.type = type;
    XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
  XFlush(display_);
}

}  // namespace startup_bench
