#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/e2e/E2eHarness.h"

namespace {

const QPoint kGpuInfoButton(346, 371);  // in the main window
const QPoint kMainCloseButton(435, 17);
// In the GPU information panel: the selector's header and its first item, the GPU not selected.
const QPoint kSelectorHeader(200, 29);
const QPoint kFirstSelectorItem(200, 51);

// The last cooler set that reached `gpu` and was accepted, or empty.
std::string LastCoolerSet(const InstalledZentrovia& install, int gpu) {
    const std::string prefix = "SetCoolerLevels " + std::to_string(gpu) + " 0 ";
    std::string last;
    for (const auto& line : install.JournalLines()) {
        if (line.starts_with(prefix)) last = line;
    }
    return last;
}

bool FixedBy(const InstalledZentrovia& install, int gpu) {
    return LastCoolerSet(install, gpu).ends_with(" policy=1");
}

bool HandedBack(const InstalledZentrovia& install, int gpu) {
    return LastCoolerSet(install, gpu).ends_with(" policy=32");
}

enum class Ending { CloseButton, Terminate, KillNine, SignalFlood };

struct Case {
    const char* name;
    Ending ending;
    std::set<int> exitCodes;
    bool guardianHandsBack;
};

void PrintTo(const Case& ending, std::ostream* out) { *out << ending.name; }

class FanHandBackE2eTest : public ::testing::TestWithParam<Case> {};

// Curve control drives GPU 0; the user picks GPU 1 in the GPU information panel and the curve drives that
// one. However the program ends, both fans go back to the driver; only after kill -9 is it the guardian's
// doing.
TEST_P(FanHandBackE2eTest, EveryFanTheProgramSetIsHandedBack) {
    InstalledZentrovia install("two-gpus.xml");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
    install.SetSetting("/Zentrovia/FanDlg/UpdateTime", "100");
    XServer x;
    ProgramRun app(install, x);
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    ASSERT_TRUE(x.WaitForPainted(main));
    ASSERT_TRUE(WaitUntil([&] { return FixedBy(install, 0); })) << app.Log();

    x.Click(main, kGpuInfoButton.x(), kGpuInfoButton.y());
    const XWindowInfo panel = x.WaitForWindow(app.Pid(), "Zentrovia GPU Information");
    x.Click(panel, kSelectorHeader.x(), kSelectorHeader.y());
    x.Click(panel, kFirstSelectorItem.x(), kFirstSelectorItem.y());
    ASSERT_TRUE(WaitUntil([&] { return FixedBy(install, 1); })) << app.Log();
    ASSERT_TRUE(FixedBy(install, 0));
    ASSERT_EQ(install.Guardians().size(), 1u);

    switch (GetParam().ending) {
        case Ending::CloseButton: x.Click(main, kMainCloseButton.x(), kMainCloseButton.y()); break;
        case Ending::Terminate: app.Signal(SIGTERM); break;
        case Ending::KillNine: app.Signal(SIGKILL); break;
        case Ending::SignalFlood:
            for (int i = 0; i < 10000; ++i) app.Signal(SIGHUP);
            break;
    }
    const std::optional<int> exitCode = app.WaitForExit();
    ASSERT_TRUE(exitCode.has_value()) << app.Log();
    EXPECT_TRUE(GetParam().exitCodes.contains(*exitCode)) << *exitCode << "\n" << app.Log();
    EXPECT_TRUE(WaitUntil([&] { return install.Guardians().empty(); }));

    EXPECT_TRUE(HandedBack(install, 0)) << LastCoolerSet(install, 0);
    EXPECT_TRUE(HandedBack(install, 1)) << LastCoolerSet(install, 1);
    const bool guardianReported =
        app.Log().find("the fan was handed back to the driver") != std::string::npos;
    EXPECT_EQ(guardianReported, GetParam().guardianHandsBack) << app.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FanHandBackE2eTest,
    ::testing::Values(Case{"CloseButton", Ending::CloseButton, {0}, false},
                      Case{"Terminate", Ending::Terminate, {0}, false},
                      Case{"KillNine", Ending::KillNine, {128 + SIGKILL}, true},
                      // Once the close handling has run, the default action is
                      // back, and a hang-up still on its way ends the process.
                      Case{"TenThousandHangups", Ending::SignalFlood, {0, 128 + SIGHUP}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Temporary files that killed saves of the settings and of the card's state left in the installation folder
// are gone after one start and close; a file of the user's that only looks alike stays.
TEST(LeftoverTemporariesE2eTest, OneStartRemovesWhatKilledSavesLeft) {
    InstalledZentrovia install;
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {".zentrovia-tmp-a1b2c3", ".zentrovia-tmp-XyZ789", "Zentrovia.xml.a1b2c3"}) {
        install.Write(name, "half a save");
        std::filesystem::last_write_time(install.File(name), longAgo);
    }
    XServer x;
    ProgramRun app(install, x);
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    x.Click(main, kMainCloseButton.x(), kMainCloseButton.y());
    EXPECT_EQ(app.WaitForExit(), 0) << app.Log();
    EXPECT_FALSE(std::filesystem::exists(install.File(".zentrovia-tmp-a1b2c3")));
    EXPECT_FALSE(std::filesystem::exists(install.File(".zentrovia-tmp-XyZ789")));
    EXPECT_TRUE(std::filesystem::exists(install.File("Zentrovia.xml.a1b2c3")));
}

}  // namespace
