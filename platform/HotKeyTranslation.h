#pragma once

#include <Qt>
#include <optional>

namespace platform {

// Modifier flags of the three forms a hot key passes through.
namespace hotkey_control {  // as the settings store them
inline constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kExtended = 8;
}
namespace hotkey_registration {  // as a registration takes them
inline constexpr int kAlt = 1, kCtrl = 2, kShift = 4;
}

// Stored form to registration form: Shift 1 -> 4, Alt 4 -> 1, Ctrl stays 2; the extended-key flag is dropped.
int RegistrationModifiers(int storedModifiers);

// Registration form to the X11 modifier mask (Shift, Control, Mod1 for Alt).
unsigned int X11ModifierMask(int registrationModifiers);

// The X key symbol of a Windows virtual-key code; 0 (no symbol) for codes without one.
unsigned long X11KeySymForVirtualKey(int virtualKeyCode);

// The same keys as Qt names them, for the hot-key editor. A keypad key is a Qt key pressed with
// Qt::KeypadModifier. Codes and keys outside the table have no counterpart.
struct QtKey {
    Qt::Key key;
    bool keypad;
};
std::optional<QtKey> QtKeyForVirtualKey(int virtualKeyCode);
// 0 for a key without a virtual-key code.
int VirtualKeyForQtKey(Qt::Key key, bool keypad);

// Stored-form modifier flags and Qt's modifiers; the extended-key flag has no Qt modifier.
int StoredModifiersForQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers QtModifiersForStored(int storedModifiers);

}  // namespace platform
