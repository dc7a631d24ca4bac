#include "platform/StayOnTop.h"

// Qt before Xlib: Xlib defines macros (Bool, Status) that break Qt headers read after it.
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace platform {

namespace {

constexpr unsigned long kRepaintAfterRaiseMs = 50;

// True when `id` is the last (uppermost) child of the root window, which lists its children bottom to top.
bool IsTopmostChild(Display* display, ::Window id) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    const bool topmost = count > 0 && children[count - 1] == id;
    if (children) XFree(children);
    return topmost;
}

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
    // A raise makes the server paint the window's area anew; a screen copy taken in that moment can catch the
    // bare background. So raise only a window that is not on top already, and give the server time to paint.
    if (!IsTopmostChild(display, id)) {
        XRaiseWindow(display, id);
        XSync(display, False);
        QThread::msleep(kRepaintAfterRaiseMs);
    }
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
