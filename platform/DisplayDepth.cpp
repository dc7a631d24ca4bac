#include "platform/DisplayDepth.h"

// Qt before Xlib: Xlib defines macros (Bool, Status) that break Qt headers read after it.
#include <QGuiApplication>
#include <QScreen>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace platform {

int DisplayBitsPerPixel() {
    const int screenDepth = qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->depth() : 0;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return screenDepth;
    Display* display = x11->display();
    const int depth = DefaultDepth(display, DefaultScreen(display));
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bitsPerPixel = depth;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
    }
    if (formats) XFree(formats);
    return bitsPerPixel;
}

}  // namespace platform
