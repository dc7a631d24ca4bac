#include <gtest/gtest.h>
// clang-format off
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

#include "platform/HotKeyTranslation.h"

namespace {

using namespace platform;

TEST(HotKeyTranslationTest, StoredModifiersBecomeRegistrationAndX11Masks) {
    struct Case {
        int stored, registration;
        unsigned int x11;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 4, ShiftMask}, Case{2, 2, ControlMask}, Case{4, 1, Mod1Mask},
                          Case{3, 6, ShiftMask | ControlMask}, Case{7, 7, ShiftMask | ControlMask | Mod1Mask},
                          Case{8, 0, 0}, Case{8 | 2, 2, ControlMask}}) {
        EXPECT_EQ(RegistrationModifiers(c.stored), c.registration) << c.stored;
        EXPECT_EQ(X11ModifierMask(RegistrationModifiers(c.stored)), c.x11) << c.stored;
    }
}

TEST(HotKeyTranslationTest, VirtualKeysMapToTheirXSymbols) {
    struct Case {
        int vk;
        unsigned long symbol;
    };
    for (const Case& c :
         {Case{'A', XK_a},     Case{'S', XK_s},       Case{'Z', XK_z},          Case{'0', XK_0},
          Case{'9', XK_9},     Case{0x60, XK_KP_0},   Case{0x69, XK_KP_9},      Case{0x70, XK_F1},
          Case{0x7B, XK_F12},  Case{0x87, XK_F24},    Case{0x2C, XK_Print},     Case{0x20, XK_space},
          Case{0x24, XK_Home}, Case{0x2E, XK_Delete}, Case{0xBA, XK_semicolon}, Case{0xDE, XK_apostrophe},
          Case{0, NoSymbol},   Case{0x5B, NoSymbol},  Case{0xFF, NoSymbol},     Case{-1, NoSymbol}}) {
        EXPECT_EQ(X11KeySymForVirtualKey(c.vk), c.symbol) << c.vk;
    }
}

}  // namespace
