#include "platform/GlobalHotKey.h"

// Qt before Xlib: Xlib defines macros (Bool, Status) that break Qt headers read after it.
#include <QGuiApplication>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <xcb/xcb.h>

#include "platform/HotKeyTranslation.h"

namespace platform {

namespace {

// Caps Lock and Num Lock must not keep the key from firing, so each grab is made with every combination.
constexpr unsigned int kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned int kRelevantMasks = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

Display* X11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool grabRefused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    grabRefused = true;
    return 0;
}

}  // namespace

GlobalHotKey::GlobalHotKey(std::function<void()> onPressed) : onPressed_(std::move(onPressed)) {
    if (qGuiApp) qGuiApp->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey() {
    Unregister();
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool GlobalHotKey::Register(int virtualKeyCode, int registrationModifiers) {
    Unregister();
    Display* display = X11Display();
    const KeySym symbol = X11KeySymForVirtualKey(virtualKeyCode);
    if (display == nullptr || symbol == NoSymbol) return false;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0) return false;

    const unsigned int mask = X11ModifierMask(registrationModifiers);
    const Window root = DefaultRootWindow(display);
    XSync(display, False);
    grabRefused = false;
    auto* previous = XSetErrorHandler(NoteRefusal);
    for (unsigned int lock : kLockMasks)
        XGrabKey(display, code, mask | lock, root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (grabRefused) {
        for (unsigned int lock : kLockMasks) XUngrabKey(display, code, mask | lock, root);
        XFlush(display);
        return false;
    }
    keyCode_ = code;
    modifierMask_ = mask;
    return true;
}

void GlobalHotKey::Unregister() {
    Display* display = X11Display();
    if (keyCode_ == 0 || display == nullptr) return;
    for (unsigned int lock : kLockMasks) {
        XUngrabKey(display, keyCode_, modifierMask_ | lock, DefaultRootWindow(display));
    }
    XFlush(display);
    keyCode_ = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (keyCode_ == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->detail != keyCode_ || (press->state & kRelevantMasks) != modifierMask_) return false;
    onPressed_();
    return true;
}

}  // namespace platform
