// The UI page's word on the screenshot key when the desktop portal binds it: the tests' stand-in portal on a
// private session bus, the program's main window believing it runs on a Wayland desktop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "Zentrovia/settings/CSetDlg.h"
#include "Zentrovia/settings/CUIDlg.h"
#include "tests/settings/SettingsDialogSupport.h"
#include "tests/support/StandInPortal.h"

namespace {

// The main window believes it runs on a Wayland desktop.
using Environment = PortalTestEnvironment<QApplication>;
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new Environment({"WAYLAND_DISPLAY=wayland-zentrovia-test"}));

TEST(UiPagePortalTest, ThePageSaysHowTheKeyIsRegisteredAndShowsTheTriggerTheDesktopReports) {
    struct Case {
        std::vector<std::string> options;
        QString shown;
    };
    const Case cases[] = {
        {{}, "Desktop shortcut: CTRL+SHIFT+s"},
        {{"--trigger", "<b>Ctrl+Shift+Print</b>"}, "Desktop shortcut: <b>Ctrl+Shift+Print</b>"},
        {{"--bind", "refuse"}, "Desktop shortcut refused"},
        // Without both interfaces the key stays with X11, which this test's display platform has not.
        {{"--without", "org.freedesktop.portal.Screenshot"}, "X11 key grab refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        StandInPortal portal(*Environment::bus, c.options);
        SettingsDialogWorld world;
        world.mainWindow->RegisterHotKey('S', 3);  // Ctrl+Shift+S
        CSetDlg dialog(*world.mainWindow);
        auto* label =
            static_cast<CUIDlg*>(dialog.Page(CSetDlg::kUiTab))->Control<QLabel>(CUIDlg::kKeyRegistration);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(SpinUntil([&] { return label->text() == c.shown; })) << label->text().toStdString();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        if (c.options.empty()) {
            // The user binds another trigger in the desktop's settings while the page is open.
            portal.ChangeTrigger();
            EXPECT_TRUE(SpinUntil([&] { return label->text() == "Desktop shortcut: Ctrl+Alt+F12"; }))
                << label->text().toStdString();
            // OK with the key unchanged keeps that binding; a new key asks the desktop again.
            world.mainWindow->RegisterHotKey('S', 3);
            world.mainWindow->RegisterHotKey('P', 6);  // Ctrl+Alt+P
            EXPECT_TRUE(SpinUntil([&] { return label->text() == "Desktop shortcut: CTRL+ALT+p"; }))
                << label->text().toStdString();
            const auto record = portal.Record();
            ASSERT_EQ(record.size(), 3u);
            EXPECT_EQ(record[0], "bound screenshot CTRL+SHIFT+s");
            EXPECT_TRUE(record[1].starts_with("closed /org/freedesktop/portal/desktop/session/"))
                << record[1];
            EXPECT_EQ(record[2], "bound screenshot CTRL+ALT+p");
        }
    }
}

}  // namespace
