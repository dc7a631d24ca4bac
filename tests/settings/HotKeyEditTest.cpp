#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "Zentrovia/settings/CHotKeyEdit.h"

namespace {

void Press(CHotKeyEdit& edit, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&edit, &press);
}

// The keys pressed in the control become the stored virtual-key code and Shift 1, Ctrl 2, Alt 4 flags.
TEST(HotKeyEditTest, PressedKeysBecomeStoredCodesAndModifiers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code, storedModifiers;
        const char* shown;
    };
    for (const Case& c : {
             Case{Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 83, 3, "Ctrl+Shift+S"},
             Case{Qt::Key_F5, Qt::AltModifier, 0x74, 4, "Alt+F5"},
             Case{Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier, 0x65, 2, "Ctrl+Num+5"},
             Case{Qt::Key_Print, Qt::NoModifier, 0x2C, 0, "Print"},
             Case{Qt::Key_Semicolon, Qt::ControlModifier, 0xBA, 2, "Ctrl+;"},
         }) {
        CHotKeyEdit edit;
        Press(edit, c.key, c.modifiers);
        EXPECT_EQ(edit.virtualKeyCode(), c.code) << c.shown;
        EXPECT_EQ(edit.modifiers(), c.storedModifiers) << c.shown;
        EXPECT_EQ(edit.HotKey(), c.code | (c.storedModifiers << 8)) << c.shown;
        EXPECT_EQ(edit.text(), c.shown);
    }
}

TEST(HotKeyEditTest, ModifiersAloneAndUnknownKeysKeepTheKeyAndBackspaceClearsIt) {
    CHotKeyEdit edit;
    edit.SetHotKey(83 | (3 << 8));
    EXPECT_EQ(edit.text(), "Ctrl+Shift+S");
    Press(edit, Qt::Key_Control, Qt::ControlModifier);
    Press(edit, Qt::Key_Exclam, Qt::ShiftModifier);  // no virtual-key code of its own
    EXPECT_EQ(edit.HotKey(), 83 | (3 << 8));
    Press(edit, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(edit.virtualKeyCode(), 0);
    EXPECT_EQ(edit.modifiers(), 0);
    EXPECT_EQ(edit.text(), "None");
}

}  // namespace
