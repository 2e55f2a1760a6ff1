// The title properties written straight to the X server, after Qt has written its own.
#include "platform/x11_window_title.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace morvane {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void emptyTitleProperties(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t netWmName = atomNamed(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atomNamed(connection, "UTF8_STRING");
  if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, 0, nullptr);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, nullptr);
  xcb_flush(connection);
}

// Qt writes the title when it creates the native window, which it does before the widget's show
// event; the window is mapped after that event, so the window manager reads the empty title.
class UntitledOnShow final : public QObject {
 public:
  UntitledOnShow(QWidget& window, xcb_connection_t* connection)
      : QObject(&window), connection_(connection) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (const QWindow* handle = static_cast<QWidget*>(watched)->windowHandle()) {
        emptyTitleProperties(connection_, static_cast<xcb_window_t>(handle->winId()));
      }
    }
    return false;
  }

 private:
  xcb_connection_t* connection_;
};

}  // namespace

void keepUntitledOnX11(QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) {
    return;
  }
  // Not the widget's winId(): asking a widget for one makes all its siblings native windows.
  window.installEventFilter(new UntitledOnShow(window, x11->connection()));
}

}  // namespace morvane
