#include "platform/HotKeyTranslation.h"

// Qt (through the header) before Xlib: Xlib defines macros that break Qt headers read after it.
// clang-format off
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

namespace platform {

int RegistrationModifiers(int stored) {
    int registration = 0;
    if (stored & hotkey_control::kShift) registration |= hotkey_registration::kShift;
    if (stored & hotkey_control::kCtrl) registration |= hotkey_registration::kCtrl;
    if (stored & hotkey_control::kAlt) registration |= hotkey_registration::kAlt;
    return registration;
}

unsigned int X11ModifierMask(int registration) {
    unsigned int mask = 0;
    if (registration & hotkey_registration::kShift) mask |= ShiftMask;
    if (registration & hotkey_registration::kCtrl) mask |= ControlMask;
    if (registration & hotkey_registration::kAlt) mask |= Mod1Mask;
    return mask;
}

namespace {

// Runs of consecutive virtual-key codes whose X symbols and Qt keys are consecutive as well.
struct KeyRun {
    int firstCode, lastCode;
    unsigned long firstSymbol;
    Qt::Key firstQtKey;
    bool keypad;
};
constexpr KeyRun kKeyRuns[] = {
    {'A', 'Z', XK_a, Qt::Key_A, false},
    {'0', '9', XK_0, Qt::Key_0, false},
    {0x60, 0x69, XK_KP_0, Qt::Key_0, true},
    {0x70, 0x87, XK_F1, Qt::Key_F1, false},
};

// Every other virtual-key code. Qt::Key_unknown marks a code that Qt names by another row (0x2A and 0x2C
// are both the Print key) or not at all.
struct SingleKey {
    int code;
    unsigned long symbol;
    Qt::Key qtKey;
    bool keypad;
};
constexpr SingleKey kSingleKeys[] = {
    {0x08, XK_BackSpace, Qt::Key_Backspace, false},
    {0x09, XK_Tab, Qt::Key_Tab, false},
    {0x0C, XK_Clear, Qt::Key_Clear, false},
    {0x0D, XK_Return, Qt::Key_Return, false},
    {0x13, XK_Pause, Qt::Key_Pause, false},
    {0x14, XK_Caps_Lock, Qt::Key_CapsLock, false},
    {0x1B, XK_Escape, Qt::Key_Escape, false},
    {0x20, XK_space, Qt::Key_Space, false},
    {0x21, XK_Prior, Qt::Key_PageUp, false},
    {0x22, XK_Next, Qt::Key_PageDown, false},
    {0x23, XK_End, Qt::Key_End, false},
    {0x24, XK_Home, Qt::Key_Home, false},
    {0x25, XK_Left, Qt::Key_Left, false},
    {0x26, XK_Up, Qt::Key_Up, false},
    {0x27, XK_Right, Qt::Key_Right, false},
    {0x28, XK_Down, Qt::Key_Down, false},
    {0x29, XK_Select, Qt::Key_Select, false},
    {0x2A, XK_Print, Qt::Key_unknown, false},
    {0x2B, XK_Execute, Qt::Key_Execute, false},
    {0x2C, XK_Print, Qt::Key_Print, false},
    {0x2D, XK_Insert, Qt::Key_Insert, false},
    {0x2E, XK_Delete, Qt::Key_Delete, false},
    {0x2F, XK_Help, Qt::Key_Help, false},
    {0x5D, XK_Menu, Qt::Key_Menu, false},
    {0x6A, XK_KP_Multiply, Qt::Key_Asterisk, true},
    {0x6B, XK_KP_Add, Qt::Key_Plus, true},
    {0x6C, XK_KP_Separator, Qt::Key_unknown, true},
    {0x6D, XK_KP_Subtract, Qt::Key_Minus, true},
    {0x6E, XK_KP_Decimal, Qt::Key_Period, true},
    {0x6F, XK_KP_Divide, Qt::Key_Slash, true},
    {0x90, XK_Num_Lock, Qt::Key_NumLock, false},
    {0x91, XK_Scroll_Lock, Qt::Key_ScrollLock, false},
    {0xBA, XK_semicolon, Qt::Key_Semicolon, false},
    {0xBB, XK_equal, Qt::Key_Equal, false},
    {0xBC, XK_comma, Qt::Key_Comma, false},
    {0xBD, XK_minus, Qt::Key_Minus, false},
    {0xBE, XK_period, Qt::Key_Period, false},
    {0xBF, XK_slash, Qt::Key_Slash, false},
    {0xC0, XK_grave, Qt::Key_QuoteLeft, false},
    {0xDB, XK_bracketleft, Qt::Key_BracketLeft, false},
    {0xDC, XK_backslash, Qt::Key_Backslash, false},
    {0xDD, XK_bracketright, Qt::Key_BracketRight, false},
    {0xDE, XK_apostrophe, Qt::Key_Apostrophe, false},
};

const KeyRun* RunOfCode(int code) {
    for (const KeyRun& run : kKeyRuns) {
        if (code >= run.firstCode && code <= run.lastCode) return &run;
    }
    return nullptr;
}

const SingleKey* SingleKeyOfCode(int code) {
    for (const SingleKey& single : kSingleKeys) {
        if (single.code == code) return &single;
    }
    return nullptr;
}

}  // namespace

unsigned long X11KeySymForVirtualKey(int vk) {
    if (const KeyRun* run = RunOfCode(vk)) return run->firstSymbol + (vk - run->firstCode);
    if (const SingleKey* single = SingleKeyOfCode(vk)) return single->symbol;
    return NoSymbol;
}

std::optional<QtKey> QtKeyForVirtualKey(int vk) {
    if (const KeyRun* run = RunOfCode(vk)) {
        return QtKey{static_cast<Qt::Key>(run->firstQtKey + (vk - run->firstCode)), run->keypad};
    }
    const SingleKey* single = SingleKeyOfCode(vk);
    if (single == nullptr || single->qtKey == Qt::Key_unknown) return std::nullopt;
    return QtKey{single->qtKey, single->keypad};
}

int VirtualKeyForQtKey(Qt::Key key, bool keypad) {
    if (key == Qt::Key_unknown) return 0;
    for (const KeyRun& run : kKeyRuns) {
        const int offset = key - run.firstQtKey;
        if (run.keypad == keypad && offset >= 0 && offset <= run.lastCode - run.firstCode)
            return run.firstCode + offset;
    }
    for (const SingleKey& single : kSingleKeys) {
        if (single.qtKey == key && single.keypad == keypad) return single.code;
    }
    return 0;
}

int StoredModifiersForQt(Qt::KeyboardModifiers modifiers) {
    int stored = 0;
    if (modifiers & Qt::ShiftModifier) stored |= hotkey_control::kShift;
    if (modifiers & Qt::ControlModifier) stored |= hotkey_control::kCtrl;
    if (modifiers & Qt::AltModifier) stored |= hotkey_control::kAlt;
    return stored;
}

Qt::KeyboardModifiers QtModifiersForStored(int stored) {
    Qt::KeyboardModifiers modifiers;
    if (stored & hotkey_control::kShift) modifiers |= Qt::ShiftModifier;
    if (stored & hotkey_control::kCtrl) modifiers |= Qt::ControlModifier;
    if (stored & hotkey_control::kAlt) modifiers |= Qt::AltModifier;
    return modifiers;
}

}  // namespace platform
