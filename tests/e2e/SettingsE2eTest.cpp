#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <thread>
#include <utility>

#include "Zentrovia/fan/FanCurvePlot.h"
#include "Zentrovia/fan/FanCurveSettings.h"
#include "core/SettingsAccess.h"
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

// The curve editor on the Fan page is the one wide black area: its rectangle in the picture.
QRect CurveEditorIn(const QImage& page) {
    constexpr int kWideRun = 200;  // wider than any black text
    QRect editor;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0, run = 0; x < page.width(); ++x) {
            run = (page.pixel(x, y) & 0xFFFFFF) == 0 ? run + 1 : 0;
            if (run == kWideRun) editor |= QRect(x + 1 - kWideRun, y, kWideRun, 1);
            if (run > kWideRun) editor |= QRect(x, y, 1, 1);
        }
    }
    return editor;
}

std::vector<std::string> CurveLevels(const InstalledZentrovia& install) {
    std::vector<std::string> levels;
    for (const auto& line : install.JournalLines()) {
        if (line.starts_with("SetCoolerLevels ") && line.ends_with(" policy=1"))
            levels.push_back(line.substr(line.find("level=")));
    }
    return levels;
}

// With curve control on, the user drags the curve's third point up on the Fan page and presses OK: the
// next fan step of the running program follows the new curve. The card stays at 55 degrees, between the
// third point (50 degrees) and the fourth (60 degrees, 50 %).
TEST(SettingsE2eTest, ACurvePointDraggedOnTheFanPageDrivesTheNextFanStep) {
    InstalledZentrovia install("frozen.xml");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    install.SetSetting("/Zentrovia/FanDlg/UpdateTime", "100");
    install.SetSettingAttribute("/Zentrovia/FanDlg/FanMap", "blLine", "0");
    XServer x;
    ProgramRun app(install, x);
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    ASSERT_TRUE(x.WaitForPainted(main));
    ASSERT_TRUE(WaitUntil([&] { return !CurveLevels(install).empty(); })) << app.Log();
    EXPECT_EQ(CurveLevels(install).back(), "level=45 policy=1");  // (50, 40) to (60, 50)

    x.Click(main, kMainWindowSettingsButton.x(), kMainWindowSettingsButton.y());
    const XWindowInfo dialog = x.WaitForWindow(app.Pid(), "Seting Properties");
    ASSERT_TRUE(x.WaitForPainted(dialog));
    x.FocusAndKey(dialog, "ctrl+Tab");  // General, then Fan
    QRect editor;
    ASSERT_TRUE(WaitUntil([&] { return !(editor = CurveEditorIn(x.Grab(dialog.frame))).isEmpty(); }));

    SettingsAccess settings;
    FanCurve curve;
    ASSERT_TRUE(settings.OpenSettings(install.File("Zentrovia.xml").string()) &&
                ReadFanCurve(settings, curve));
    FanCurvePlot plot;
    plot.SetCurve(FanCurvePlot::PlotRectFor({0, 0, editor.width(), editor.height()}), curve);
    const PlotPoint third = plot.centres()[2];
    const QPoint from = editor.topLeft() + QPoint(third.x, third.y);
    x.Drag(dialog, from, QPoint(from.x(), editor.top() + plot.PixelY(70)));
    install.Write("simgpu.journal", "");
    x.FocusAndKey(dialog, "Return");

    EXPECT_TRUE(WaitUntil([&] {
        const auto levels = CurveLevels(install);
        return !levels.empty() && levels.back() == "level=60 policy=1";
    })) << "(50, 70) to (60, 50) gives 60 at 55 degrees";
    SettingsAccess saved;
    FanCurve savedCurve;
    ASSERT_TRUE(saved.OpenSettings(install.File("Zentrovia.xml").string()) &&
                ReadFanCurve(saved, savedCurve));
    EXPECT_EQ(savedCurve.points[2], (FanCurvePoint{50, 70}));
}

}  // namespace
