#include <gtest/gtest.h>

#include "platform/HotKeyTranslation.h"
#include "platform/PortalTrigger.h"
// X11 after Qt (through the header): its macros break Qt headers read after it.
// clang-format off
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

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

namespace {

// The hot-key editor reads keys through the same table: every code with a Qt key comes back as itself.
TEST(HotKeyTranslationTest, QtKeysAndVirtualKeysMapBothWaysThroughOneTable) {
    int mapped = 0;
    for (int vk = 1; vk < 0x100; ++vk) {
        const auto key = QtKeyForVirtualKey(vk);
        if (!key) continue;
        ++mapped;
        EXPECT_NE(X11KeySymForVirtualKey(vk), static_cast<unsigned long>(NoSymbol)) << vk;
        EXPECT_EQ(VirtualKeyForQtKey(key->key, key->keypad), vk) << vk;
    }
    EXPECT_GT(mapped, 90);
    struct Case {
        Qt::Key key;
        bool keypad;
        int vk;
    };
    for (const Case& c :
         {Case{Qt::Key_S, false, 'S'}, Case{Qt::Key_5, true, 0x65}, Case{Qt::Key_5, false, '5'},
          Case{Qt::Key_Minus, true, 0x6D}, Case{Qt::Key_Minus, false, 0xBD}, Case{Qt::Key_Print, false, 0x2C},
          Case{Qt::Key_F24, false, 0x87}, Case{Qt::Key_Exclam, false, 0}, Case{Qt::Key_A, true, 0},
          Case{Qt::Key_unknown, false, 0}}) {
        EXPECT_EQ(VirtualKeyForQtKey(c.key, c.keypad), c.vk) << c.key;
    }
}

TEST(HotKeyTranslationTest, StoredModifiersAndQtModifiersCorrespond) {
    EXPECT_EQ(StoredModifiersForQt(Qt::ControlModifier | Qt::ShiftModifier), 3);
    EXPECT_EQ(StoredModifiersForQt(Qt::AltModifier | Qt::KeypadModifier | Qt::MetaModifier), 4);
    EXPECT_EQ(QtModifiersForStored(3 | 8), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QtModifiersForStored(4), Qt::AltModifier);
}

// The desktop portal takes a key as modifier names and the X key symbol's name.
TEST(HotKeyTranslationTest, KeysTakeThePortalsTriggerForm) {
    using namespace platform::hotkey_registration;
    struct Case {
        int virtualKeyCode, registrationModifiers;
        std::optional<std::string> trigger;
    };
    for (const Case& c : {
             Case{'P', kCtrl | kAlt, "CTRL+ALT+p"},
             Case{'S', kCtrl | kShift, "CTRL+SHIFT+s"},
             Case{0x74, kShift, "SHIFT+F5"},
             Case{0x2C, 0, "Print"},
             Case{0x61, kAlt, "ALT+KP_1"},
             Case{0xBA, kCtrl, "CTRL+semicolon"},
             Case{0x07, kCtrl, std::nullopt},
             Case{0, 0, std::nullopt},
         }) {
        EXPECT_EQ(platform::PortalTrigger(c.virtualKeyCode, c.registrationModifiers), c.trigger)
            << c.virtualKeyCode;
    }
}

}  // namespace
