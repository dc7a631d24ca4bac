#pragma once

#include <optional>
#include <string>

namespace platform {

// A hot key in the desktop portal's shortcut form: the modifiers CTRL, ALT and SHIFT, then the key's X key
// symbol name, joined by "+" ("CTRL+ALT+p"). Windows virtual-key code and registration-form modifiers;
// nothing for a code without an X key symbol.
std::optional<std::string> PortalTrigger(int virtualKeyCode, int registrationModifiers);

}  // namespace platform
