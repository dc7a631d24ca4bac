#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "tests/e2e/E2eHarness.h"

namespace {

const std::string kCurveLevel = "SetCoolerLevels 0 0 cooler=7 level=45 policy=1";
const std::string kHandBack = "SetCoolerLevels 0 0 cooler=7 level=30 policy=32";
const std::string kGuardianReport =
    "ZentroviaGuardian: Zentrovia ended without its close handling; the fan was handed back to the driver";

std::vector<std::string> CoolerSets(const InstalledZentrovia& install) {
    std::vector<std::string> sets;
    for (const auto& line : install.JournalLines()) {
        if (line.starts_with("SetCoolerLevels ")) sets.push_back(line);
    }
    return sets;
}

long Occurrences(const std::string& text, const std::string& part) {
    long count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class GuardianE2eTest : public ::testing::Test {
protected:
    // Curve control on a card pinned at 55 degrees: every tick sets the fixed level 45 (policy 1).
    void StartWithCurveControl() {
        install.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
        install.SetSetting("/Zentrovia/FanDlg/UpdateTime", "100");
        install.SetSettingAttribute("/Zentrovia/FanDlg/FanMap", "blLine", "0");
        app.emplace(install, x);
        x.WaitForWindow(app->Pid(), "Zentrovia");
        ASSERT_TRUE(WaitUntil([&] {
            const auto sets = CoolerSets(install);
            return !sets.empty() && sets.back() == kCurveLevel;
        }));
        ASSERT_EQ(install.Guardians().size(), 1u) << app->Log();
    }

    InstalledZentrovia install{"frozen.xml"};
    XServer x;
    std::optional<ProgramRun> app;
};

TEST_F(GuardianE2eTest, AfterKillNineTheGuardianHandsTheFanBackAndEnds) {
    StartWithCurveControl();
    app->Signal(SIGKILL);
    EXPECT_EQ(app->WaitForExit(), 128 + SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return install.Guardians().empty(); }));

    const std::vector<std::string> sets = CoolerSets(install);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back(), kHandBack);
    EXPECT_EQ(std::count(sets.begin(), sets.end(), kHandBack), 1);
    EXPECT_EQ(Occurrences(app->Log(), kGuardianReport + "\n"), 1) << app->Log();
    EXPECT_EQ(install.ReadSetting("/Zentrovia/FanDlg/EnableFan"), "1");  // nothing of the program's close ran
}

TEST_F(GuardianE2eTest, AfterAnOrderlyCloseTheGuardianEndsWithoutTouchingTheCard) {
    StartWithCurveControl();
    app->Signal(SIGTERM);
    EXPECT_EQ(app->WaitForExit(), 0) << app->Log();
    EXPECT_TRUE(WaitUntil([&] { return install.Guardians().empty(); }));

    // The program's own hand-back is the last set and the only one.
    const std::vector<std::string> sets = CoolerSets(install);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back(), kHandBack);
    EXPECT_EQ(std::count(sets.begin(), sets.end(), kHandBack), 1);
    EXPECT_EQ(Occurrences(app->Log(), "ZentroviaGuardian"), 0) << app->Log();
}

// No display library is even linked, so the guardian cannot keep a session's X server or its windows alive.
TEST_F(GuardianE2eTest, TheGuardianLinksNoDisplayLibrary) {
    const std::filesystem::path listing = install.File("needed.txt");
    ChildProcess readelf({"readelf", "-d", install.File("ZentroviaGuardian").string()}, {}, install.Path(),
                         listing);
    ASSERT_EQ(readelf.WaitForExit(30s), 0);
    const std::string needed = install.Read("needed.txt");
    EXPECT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
    for (const char* library : {"libQt6", "libX11", "libxcb"})
        EXPECT_EQ(needed.find(library), std::string::npos) << library << "\n" << needed;
}

}  // namespace
