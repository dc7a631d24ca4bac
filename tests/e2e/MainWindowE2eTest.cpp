#include <gtest/gtest.h>
#include <signal.h>

#include <QImage>
#include <algorithm>

#include "tests/e2e/E2eHarness.h"

namespace {

constexpr int kWidth = 475, kHeight = 440;
const QRect kEye(149, 132, 174, 148);

std::vector<std::string> CoolerSets(const InstalledZentrovia& install) {
    std::vector<std::string> sets;
    for (const auto& line : install.JournalLines()) {
        if (line.starts_with("SetCoolerLevels ")) sets.push_back(line);
    }
    return sets;
}

// The driver's own policy (32 on the default card) given back to every cooler.
const std::string kHandBack = "SetCoolerLevels 0 0 cooler=7 level=30 policy=32";

// Share of pixels that match between two pictures of the same size, outside `skip`.
double MatchingShare(const QImage& a, const QImage& b, const std::vector<QRect>& skip = {}) {
    int compared = 0, equal = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (std::any_of(skip.begin(), skip.end(), [&](const QRect& r) { return r.contains(x, y); }))
                continue;
            ++compared;
            if ((a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF)) ++equal;
        }
    }
    return compared == 0 ? 0 : static_cast<double>(equal) / compared;
}

class MainWindowE2eTest : public ::testing::Test {
protected:
    XWindowInfo StartAndWaitForWindow() {
        app.emplace(install, x);
        const XWindowInfo window = x.WaitForWindow(app->Pid(), "Zentrovia");
        EXPECT_TRUE(x.WaitForPainted(window));
        return window;
    }

    InstalledZentrovia install{"default.xml"};
    XServer x;
    std::optional<ProgramRun> app;
};

TEST_F(MainWindowE2eTest, WindowAppearsCentredWithTheSkinDrawn) {
    const XWindowInfo window = StartAndWaitForWindow();
    EXPECT_EQ(window.frame, QRect(1024 / 2 - 237, 768 / 2 - 220, kWidth, kHeight));

    // The background shows wherever no control draws: compare with the skin's own picture.
    QImage skin = QImage(install.File("ImageRes/main.png").c_str()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(skin.size(), QSize(kWidth, kHeight));
    const QImage shown = x.Grab(window.frame);
    std::vector<QRect> controls = {kEye, QRect(330, 0, 145, 40), QRect(20, 340, 440, 100),
                                   QRect(30, 55, 90, 285), QRect(360, 55, 80, 285)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (qAlpha(skin.pixel(x, y)) != 255) controls.push_back(QRect(x, y, 1, 1));
    EXPECT_GT(MatchingShare(skin, shown, controls), 0.99);
    // And the controls are drawn over it: the button row differs from the bare background.
    EXPECT_LT(MatchingShare(skin.copy(33, 357, 194, 28), shown.copy(33, 357, 194, 28)), 0.9);
}

TEST_F(MainWindowE2eTest, CloseButtonSavesEnableFanFromAutoEnableAndHandsTheFanBack) {
    for (const char* autoEnable : {"1", "0"}) {
        SCOPED_TRACE(autoEnable);
        install.SetSetting("/Zentrovia/FanDlg/AutoSystem", autoEnable);
        install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");
        install.Write("simgpu.journal", "");
        const XWindowInfo window = StartAndWaitForWindow();
        x.Click(window, 435, 17);
        EXPECT_EQ(app->WaitForExit(), 0) << app->Log();
        EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), autoEnable);
        EXPECT_EQ(CoolerSets(install), std::vector<std::string>{kHandBack});
    }
}

TEST_F(MainWindowE2eTest, TerminationSignalTakesTheSameClosePath) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
        install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");
        install.Write("simgpu.journal", "");
        StartAndWaitForWindow();
        app->Signal(signalNumber);
        EXPECT_EQ(app->WaitForExit(), 0) << app->Log();
        EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "1");
        EXPECT_EQ(CoolerSets(install), std::vector<std::string>{kHandBack});
    }
}

// The end of a session takes the X server away under the running program: the close handling still runs.
TEST_F(MainWindowE2eTest, LostDisplayRunsTheCloseHandling) {
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");
    StartAndWaitForWindow();
    x.Kill();
    EXPECT_TRUE(app->WaitForExit().has_value()) << app->Log();
    // The close handling told the fan guardian, which then ends without a second hand-back.
    EXPECT_TRUE(WaitUntil([&] { return install.Guardians().empty(); }));
    EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "1");
    EXPECT_EQ(CoolerSets(install), std::vector<std::string>{kHandBack});
}

// Every cooler-settings query fails; the shipped settings show the fan speed in the right readout, read on
// every eye tick. One box for the episode, none after it is dismissed, and the close button still works.
TEST_F(MainWindowE2eTest, FailingFanReadsShowOneBoxAndCloseStillWorks) {
    InstalledZentrovia failing("failing-fan-reads.xml");
    ASSERT_EQ(failing.ReadSetting("/Zentrovia/QuickSightSettingsDlg/Right"), "2");
    ProgramRun run(failing, x);
    const XWindowInfo window = x.WaitForWindow(run.Pid(), "Zentrovia");
    const XWindowInfo box = x.WaitForWindow(run.Pid(), "NVAPI信息");
    auto boxesShown = [&] {
        const auto boxes = x.Windows(run.Pid(), "NVAPI信息");
        return std::count_if(boxes.begin(), boxes.end(), [](const XWindowInfo& w) { return w.viewable; });
    };
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(boxesShown(), 1);

    x.FocusAndKey(box, "Return");
    ASSERT_TRUE(WaitUntil([&] { return boxesShown() == 0; }, 5s));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(boxesShown(), 0);

    x.Click(window, 435, 17);
    EXPECT_EQ(run.WaitForExit(), 0) << run.Log();
    // The cooler's settings cannot be read, so the hand-back names no level; the driver's policy all the
    // same.
    EXPECT_EQ(CoolerSets(failing),
              std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=0 policy=32"});
}

// The program takes no arguments, so neither do Qt's own: a display or platform named on the command line
// changes nothing.
TEST_F(MainWindowE2eTest, CommandLineArgumentsDoNotReachQt) {
    ProgramRun run(install, x, {"-platform", "offscreen", "-display", ":9999"});
    const XWindowInfo window = x.WaitForWindow(run.Pid(), "Zentrovia");
    EXPECT_TRUE(x.WaitForPainted(window));
    x.Click(window, 435, 17);
    EXPECT_EQ(run.WaitForExit(), 0) << run.Log();
}

TEST_F(MainWindowE2eTest, EnterAndEscapeDoNothing) {
    const XWindowInfo window = StartAndWaitForWindow();
    x.FocusAndKey(window, "Escape");
    x.FocusAndKey(window, "Return");
    EXPECT_FALSE(app->WaitForExit(500ms)) << "the program ended on a key";
    EXPECT_TRUE(install.JournalLines().empty());
    EXPECT_TRUE(x.WaitForWindow(app->Pid(), "Zentrovia").viewable);
}

TEST_F(MainWindowE2eTest, CurveControlSetsTheCurvesLevelOnEveryTick) {
    InstalledZentrovia frozen("frozen.xml");  // 55 degrees, always
    frozen.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
    frozen.SetSetting("/Zentrovia/FanDlg/UpdateTime", "100");
    // Interpolation between (50, 40) and (60, 50) gives 45 at 55 degrees.
    frozen.SetSettingAttribute("/Zentrovia/FanDlg/FanMap", "blLine", "0");
    ProgramRun run(frozen, x);
    x.WaitForWindow(run.Pid(), "Zentrovia");
    EXPECT_TRUE(WaitUntil([&] { return CoolerSets(frozen).size() >= 8; }, 5s));
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(), 0);

    std::vector<std::string> sets = CoolerSets(frozen);
    ASSERT_GE(sets.size(), 9u);
    EXPECT_EQ(sets.back(), kHandBack);
    sets.pop_back();
    for (const auto& set : sets) EXPECT_EQ(set, "SetCoolerLevels 0 0 cooler=7 level=45 policy=1");
    EXPECT_EQ(frozen.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "0");  // from the auto-enable box, off
}

TEST_F(MainWindowE2eTest, HotKeyWritesTheWindowAreaAsBitmap) {
    install.SetSetting("/Zentrovia/UIDlg/SaveToFilePath", install.Path().string());
    const XWindowInfo window = StartAndWaitForWindow();
    // Stored key 83 ('S') with Shift and Ctrl.
    x.Key("ctrl+shift+s");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(install.File("Zentrovia.bmp")); }, 5s))
        << app->Log();
    const QImage screen = x.Grab(window.frame);
    const std::string file = install.Read("Zentrovia.bmp");
    ASSERT_EQ(file.size(), 54u + 4u * kWidth * kHeight);  // a 24-bit X screen keeps 32 bits per pixel
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(file[28], 32);
    QImage fromFile;
    ASSERT_TRUE(fromFile.loadFromData(reinterpret_cast<const uchar*>(file.data()),
                                      static_cast<int>(file.size()), "BMP"));
    ASSERT_EQ(fromFile.size(), QSize(kWidth, kHeight));
    // The eye moves every 150 ms and the readouts follow the card; everything else is still.
    EXPECT_GT(MatchingShare(fromFile, screen, {kEye, QRect(30, 55, 40, 285), QRect(400, 55, 40, 285)}), 0.99);
}

TEST_F(MainWindowE2eTest, StartMinimisedStaysInTheNotificationAreaUntilItsMenuCloses) {
    x.StartTrayHost();
    install.SetSetting("/Zentrovia/GeneralDlg/StartMinized", "1");
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    app.emplace(install, x);
    // The window is created and hidden; the icon sits at the left of the tray host.
    ASSERT_TRUE(WaitUntil([&] { return !x.Windows(app->Pid(), "Zentrovia").empty(); }));
    std::this_thread::sleep_for(500ms);
    for (const auto& w : x.Windows(app->Pid(), "Zentrovia")) EXPECT_FALSE(w.viewable);

    const XWindowInfo screen{0, QRect(0, 0, 1024, 768), true, ""};
    x.Click(screen, 12, 16, 3);
    XWindowInfo menu;
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& w : x.Windows(app->Pid())) {
            if (w.viewable && w.frame.size() != QSize(kWidth, kHeight)) menu = w;
        }
        return menu.id != 0;
    })) << "no menu";
    // Two entries, "Show" above "Close".
    x.Click(menu, menu.frame.width() / 2, menu.frame.height() * 3 / 4);
    EXPECT_EQ(app->WaitForExit(), 0) << app->Log();
    EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "1");
    EXPECT_EQ(CoolerSets(install), std::vector<std::string>{kHandBack});
}

TEST_F(MainWindowE2eTest, DoubleClickOnTheIconShowsTheWindow) {
    x.StartTrayHost();
    install.SetSetting("/Zentrovia/GeneralDlg/StartMinized", "1");
    app.emplace(install, x);
    ASSERT_TRUE(WaitUntil([&] { return !x.Windows(app->Pid(), "Zentrovia").empty(); }));
    std::this_thread::sleep_for(500ms);
    x.DoubleClick(XWindowInfo{0, QRect(0, 0, 1024, 768), true, ""}, 12, 16);
    const XWindowInfo window = x.WaitForWindow(app->Pid(), "Zentrovia", 5s);
    // Closing to the tray: the close button only hides it again.
    x.Click(window, 435, 17);
    EXPECT_TRUE(WaitUntil([&] {
        const auto windows = x.Windows(app->Pid(), "Zentrovia");
        return std::none_of(windows.begin(), windows.end(), [](const auto& w) { return w.viewable; });
    }));
    EXPECT_FALSE(app->WaitForExit(300ms));
    EXPECT_TRUE(install.JournalLines().empty());
}

TEST_F(MainWindowE2eTest, WithoutDriverLibraryOnlyTheStartupErrorShowsAndTheExitCodeIsZero) {
    InstalledZentrovia noDriver("library-missing.xml");
    const std::string settingsBefore = noDriver.Read("Zentrovia.xml");
    ProgramRun run(noDriver, x);
    const XWindowInfo box = x.WaitForWindow(run.Pid(), "Error");
    EXPECT_TRUE(x.Windows(run.Pid(), "Zentrovia").empty());
    x.FocusAndKey(box, "Return");
    EXPECT_EQ(run.WaitForExit(), 0) << run.Log();
    EXPECT_EQ(noDriver.Read("Zentrovia.xml"), settingsBefore);
    EXPECT_TRUE(noDriver.JournalLines().empty());
}

TEST_F(MainWindowE2eTest, BrokenSettingsFileStillHandsTheFanBackAtClose) {
    InstalledZentrovia frozen("frozen.xml");
    frozen.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
    frozen.SetSetting("/Zentrovia/FanDlg/UpdateTime", "100");
    ProgramRun run(frozen, x);
    x.WaitForWindow(run.Pid(), "Zentrovia");
    ASSERT_TRUE(WaitUntil([&] { return !CoolerSets(frozen).empty(); }, 5s));
    // The file goes bad while the program runs: "EnableFan" cannot be written, the fan must still go back.
    frozen.Write("Zentrovia.xml", "<Zentrovia>");
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_EQ(CoolerSets(frozen).back(), kHandBack);
    EXPECT_EQ(frozen.Read("Zentrovia.xml"), "<Zentrovia>");
}

TEST_F(MainWindowE2eTest, StartMinimisedWithoutNotificationAreaKeepsTheWindowReachable) {
    install.SetSetting("/Zentrovia/GeneralDlg/StartMinized", "1");
    app.emplace(install, x);
    ASSERT_TRUE(WaitUntil([&] { return !x.Windows(app->Pid(), "Zentrovia").empty(); }));
    // Restored from the taskbar, the window stays up, and its close button ends the program.
    const XWindowInfo hidden = x.Windows(app->Pid(), "Zentrovia").front();
    x.MapWindow(hidden);
    const XWindowInfo window = x.WaitForWindow(app->Pid(), "Zentrovia", 5s);
    ASSERT_TRUE(x.WaitForPainted(window));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(x.WaitForWindow(app->Pid(), "Zentrovia", 1s).viewable);
    x.Click(window, 435, 17);
    EXPECT_EQ(app->WaitForExit(), 0) << app->Log();
    EXPECT_EQ(CoolerSets(install), std::vector<std::string>{kHandBack});
}

TEST_F(MainWindowE2eTest, StartupLoadStopsAtAMissingKeyAndKeepsWhatItReadBefore) {
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");
    std::string settings = install.Read("Zentrovia.xml");
    const size_t hotKey = settings.find("<HotKey");
    ASSERT_NE(hotKey, std::string::npos);
    settings.erase(hotKey, settings.find("/>", hotKey) + 2 - hotKey);
    install.Write("Zentrovia.xml", settings);

    const XWindowInfo window = StartAndWaitForWindow();
    // No key was registered and no folder read (it would have been the installation folder, ".").
    x.Key("ctrl+shift+s");
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(std::filesystem::exists(install.File("Zentrovia.bmp")));
    EXPECT_EQ(install.Read("Zentrovia.xml"), settings);
    // The auto-enable flag, read before the missing key, is what the close writes.
    x.Click(window, 435, 17);
    EXPECT_EQ(app->WaitForExit(), 0);
    EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "1");
}

}  // namespace

namespace {

// Under a real window manager, Alt+F4 on the main window takes the normal close path.
TEST_F(MainWindowE2eTest, AltF4UnderAWindowManagerClosesThroughTheNormalPath) {
    x.StartWindowManager();
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");
    install.Write("simgpu.journal", "");
    const XWindowInfo window = StartAndWaitForWindow();
    x.ActivateAndKey(window, "alt+F4");
    EXPECT_EQ(app->WaitForExit(), 0) << app->Log();
    EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "1");
    EXPECT_EQ(CoolerSets(install), std::vector<std::string>{kHandBack});
}

}  // namespace
