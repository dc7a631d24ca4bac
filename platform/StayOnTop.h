#pragma once

class QWidget;

namespace platform {

// Puts a shown top-level window into the band above all normal windows, where it stays. Under X11 this asks
// the window manager (_NET_WM_STATE_ABOVE) and raises the window, so the window is not re-created and keeps
// its picture on the screen; elsewhere Qt's stay-on-top flag is set and the window shown again.
void KeepAboveOtherWindows(QWidget& window);

}  // namespace platform
