#include "platform/PortalTrigger.h"

#include "platform/HotKeyTranslation.h"
// Qt (through the header) before Xlib: Xlib defines macros that break Qt headers read after it.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace platform {

std::optional<std::string> PortalTrigger(int virtualKeyCode, int registrationModifiers) {
    const KeySym symbol = X11KeySymForVirtualKey(virtualKeyCode);
    const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
    if (name == nullptr) return std::nullopt;
    std::string trigger;
    if (registrationModifiers & hotkey_registration::kCtrl) trigger += "CTRL+";
    if (registrationModifiers & hotkey_registration::kAlt) trigger += "ALT+";
    if (registrationModifiers & hotkey_registration::kShift) trigger += "SHIFT+";
    return trigger + name;
}

}  // namespace platform
