#include "platform/StayOnTop.h"

// Qt before Xlib: Xlib defines macros (Bool, Status) that break Qt headers read after it.
#include <QGuiApplication>
#include <QWidget>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace platform {

namespace {

bool AskX11WindowManager(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return false;
    Display* display = x11->display();
    const ::Window id = static_cast<::Window>(window.winId());
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XRaiseWindow(display, id);
    XFlush(display);
    return true;
}

}  // namespace

void KeepAboveOtherWindows(QWidget& window) {
    if (AskX11WindowManager(window)) return;
    if (window.windowFlags() & Qt::WindowStaysOnTopHint) return;
    const bool wasVisible = window.isVisible();
    const QPoint position = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.move(position);
    if (wasVisible) window.show();
}

}  // namespace platform
