#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "core/SettingsAccess.h"
#include "tests/e2e/E2eHarness.h"

namespace {

namespace fs = std::filesystem;

const std::string kHandBack = "SetCoolerLevels 0 0 cooler=7 level=30 policy=32";

std::string SettingIn(const fs::path& file, const std::string& path) {
    SettingsAccess access;
    std::string text;
    if (!access.OpenSettings(file.string()) || !access.ReadSettingText(path, text)) return "<missing>";
    return text;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An ordinary user runs an installation they cannot write to: settings, card state and journal go to the
// XDG folders, a screenshot to the stored folder, and nothing is written into the installation.
TEST(ReadOnlyInstallationE2eTest, AnOrdinaryUsersFilesGoToTheXdgFolders) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    InstalledZentrovia install("default.xml");
    NobodysHome home;
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");
    install.SetSetting("/Zentrovia/UIDlg/SaveToFilePath", home.Path("shots").string());
    install.OpenToEveryone();
    const std::string shippedSettings = install.Read("Zentrovia.xml");
    XServer x;

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ProgramRun app(install, x, {}, home.Environment(), kAsNobody);
        x.WaitForPainted(x.WaitForWindow(app.Pid(), "Zentrovia"));
        if (run == 1) {
            x.Key("ctrl+shift+s");
            EXPECT_TRUE(WaitUntil([&] { return fs::exists(home.Path("shots/Zentrovia.bmp")); })) << app.Log();
        }
        app.Signal(SIGTERM);
        EXPECT_EQ(app.WaitForExit(), 0) << app.Log();
        EXPECT_TRUE(WaitUntil([&] { return install.Guardians().empty(); }));
    }

    const fs::path settings = home.Path("config/zentrovia/Zentrovia.xml");
    EXPECT_EQ(SettingIn(settings, "/Zentrovia/FanDlg/EnableFan"), "1");  // seeded, then saved at close
    EXPECT_EQ(SettingIn(settings, "/Zentrovia/UIDlg/SaveToFilePath"), home.Path("shots").string());
    EXPECT_EQ(install.Read("Zentrovia.xml"), shippedSettings);

    // Both runs used the same card state: the second run's hand-back joined the first one's journal.
    const fs::path state = home.Path("state/zentrovia");
    EXPECT_NE(Lines(state / "simgpu.state"), std::vector<std::string>{});
    const std::vector<std::string> journal = Lines(state / "simgpu.journal");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), kHandBack), 2);
    for (const char* name : {"simgpu.state", "simgpu.journal", "Zentrovia.bmp"})
        EXPECT_FALSE(fs::exists(install.File(name))) << name;
}

}  // namespace
