// The settings dialog's hot key on a real X server: what OK stores and what it grabs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "Zentrovia/settings/CHotKeyEdit.h"
#include "Zentrovia/settings/CSetDlg.h"
#include "Zentrovia/settings/CUIDlg.h"
#include "tests/e2e/E2eHarness.h"
#include "tests/settings/SettingsDialogSupport.h"
#include "tests/support/XApplicationEnvironment.h"
// Xlib after Qt: its macros break Qt headers read after it.
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on
#undef KeyPress  // Xlib's event type, in the way of QEvent::KeyPress

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new XApplicationEnvironment("settings_x11_tests", false));

bool grabRefused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    grabRefused = true;
    return 0;
}

// Whether another client holds Ctrl+Shift+S on the root window: a second client's grab of it is refused.
bool CtrlShiftSIsGrabbed() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const KeyCode key = XKeysymToKeycode(display, XK_s);
    grabRefused = false;
    auto* previous = XSetErrorHandler(NoteRefusal);
    XGrabKey(display, key, ControlMask | ShiftMask, DefaultRootWindow(display), True, GrabModeAsync,
             GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return grabRefused;
}

TEST(HotKeyRegistrationTest, OkStoresAndGrabsCtrlShiftSAndAClearedKeyIsReleased) {
    SettingsDialogWorld world;
    ASSERT_FALSE(CtrlShiftSIsGrabbed());
    {
        CSetDlg dialog(*world.mainWindow);
        auto* ui = static_cast<CUIDlg*>(dialog.Page(CSetDlg::kUiTab));
        auto* hotKey = ui->Control<CHotKeyEdit>(CUIDlg::kHotKeyControl);
        hotKey->SetHotKey(0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::sendEvent(hotKey, &press);
        dialog.OnSettingsOk();
    }
    SettingsAccess settings;
    int code = -1, modifiers = -1;
    ASSERT_TRUE(settings.OpenSettings() &&
                settings.ReadSettingDecimalAttribute("/Zentrovia/UIDlg/HotKey", "VirtualKeyCode", code) &&
                settings.ReadSettingDecimalAttribute("/Zentrovia/UIDlg/HotKey", "Modifiers", modifiers));
    settings.CloseSettings();
    EXPECT_EQ(code, 83);
    EXPECT_EQ(modifiers, 3);
    EXPECT_TRUE(CtrlShiftSIsGrabbed());

    {
        CSetDlg dialog(*world.mainWindow);
        auto* ui = static_cast<CUIDlg*>(dialog.Page(CSetDlg::kUiTab));
        auto* hotKey = ui->Control<CHotKeyEdit>(CUIDlg::kHotKeyControl);
        QKeyEvent clear(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(hotKey, &clear);
        dialog.OnSettingsOk();
    }
    ASSERT_TRUE(settings.OpenSettings() &&
                settings.ReadSettingDecimalAttribute("/Zentrovia/UIDlg/HotKey", "VirtualKeyCode", code) &&
                settings.ReadSettingDecimalAttribute("/Zentrovia/UIDlg/HotKey", "Modifiers", modifiers));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(modifiers, 0);
    EXPECT_FALSE(CtrlShiftSIsGrabbed());
}

}  // namespace
