// An empty title bar on X11, where Qt shows the application's name in place of an empty title.
#pragma once

class QWidget;

namespace morvane {

// Keeps the title of `window`, an untitled top-level widget, empty when the program runs on X11:
// each time it is shown its title properties (_NET_WM_NAME, WM_NAME) are emptied before it is
// mapped. Elsewhere the title stays as Qt makes it: on Wayland, Qt sends the compositor the
// application's name in place of an empty title, and offers no public way to send another.
void keepUntitledOnX11(QWidget& window);

}  // namespace morvane
