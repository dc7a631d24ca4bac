#include <gtest/gtest.h>

#include <QImage>
#include <thread>
#include <utility>

#include "tests/e2e/E2eHarness.h"

namespace {

// Main window coordinates.
const QRect kLeftBar(51, 73, 10, 256);
const QRect kRightBar(415, 73, 10, 256);

// The Quick Sight page in dialog units: the two section titles' tops and the radios' centres.
constexpr int kLeftTitleTop = 7, kRightTitleTop = 104;
constexpr int kLeftPowerTargetRadioY = 80;  // "TDP(%)" of the left group
constexpr int kRightGpuLoadRadioY = 163;    // "GPU load" of the right group (id 1073)

// Opens the settings dialog from the main window, picks TDP(%) for the left readout and GPU load for the
// right one on the Quick Sight page, presses OK: the file holds the choice and both bars change.
TEST(SettingsE2eTest, QuickSightChoiceFromTheDialogChangesTheBars) {
    InstalledZentrovia install("frozen.xml");
    XServer x;
    ProgramRun app(install, x);
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    ASSERT_TRUE(x.WaitForPainted(main));
    const auto Bars = [&] {
        return std::pair(x.Grab(kLeftBar.translated(main.frame.topLeft())),
                         x.Grab(kRightBar.translated(main.frame.topLeft())));
    };
    // The readouts have drawn their readings once two looks a while apart agree (the card is frozen).
    auto before = Bars();
    ASSERT_TRUE(WaitUntil([&] {
        std::this_thread::sleep_for(300ms);
        const auto now = Bars();
        return std::exchange(before, now) == now;
    }));

    x.Click(main, kMainWindowSettingsButton.x(), kMainWindowSettingsButton.y());
    const XWindowInfo dialog = x.WaitForWindow(app.Pid(), "Seting Properties");
    ASSERT_TRUE(x.WaitForPainted(dialog));
    // General, Fan, BIOS, Monitoring, then Quick Sight Settings.
    for (int tab = 0; tab < 4; ++tab) x.FocusAndKey(dialog, "ctrl+Tab");
    std::vector<TitleBand> bands;
    ASSERT_TRUE(WaitUntil([&] { return (bands = TitleBands(x.Grab(dialog.frame))).size() == 2; }))
        << "the Quick Sight page shows its two titles";

    const double perUnitY =
        static_cast<double>(bands[1].top - bands[0].top) / (kRightTitleTop - kLeftTitleTop);
    const int radioX = bands[0].left + 8;  // on the radio's indicator, right of its left edge at 5 units
    const auto RadioY = [&](int unitsY) {
        return bands[0].top + static_cast<int>((unitsY - kLeftTitleTop) * perUnitY + 0.5);
    };
    x.Click(dialog, radioX, RadioY(kLeftPowerTargetRadioY));
    x.Click(dialog, radioX, RadioY(kRightGpuLoadRadioY));
    x.FocusAndKey(dialog, "Return");

    ASSERT_TRUE(
        WaitUntil([&] { return install.ReadSetting("/Zentrovia/QuickSightSettingsDlg/Left") == "4"; }));
    EXPECT_EQ(install.ReadSetting("/Zentrovia/QuickSightSettingsDlg/Right"), "3");
    EXPECT_TRUE(WaitUntil([&] {
        const auto after = Bars();
        return after.first != before.first && after.second != before.second;
    })) << "both readouts show their new readings";
}

}  // namespace
