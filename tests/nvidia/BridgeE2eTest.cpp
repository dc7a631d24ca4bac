// The installed program with the bridge and the fake management library, and no simulated card.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/E2eHarness.h"
#include "tests/nvidia/VendorDoubles.h"

namespace {

TEST(BridgeE2e, TheProgramRunsOnTheRealCardPathAndHandsEveryFanBackThroughTheLibraryAtClose) {
    InstalledZentrovia install;
    std::filesystem::remove(install.File("libzentrovia-simgpu.so"));
    install.SetSetting("/Zentrovia/FanDlg/AutoSystem", "1");
    VendorDoubles vendor("device\n", std::nullopt);
    XServer x;
    ProgramRun app(install, x, {}, {"LD_LIBRARY_PATH=" + vendor.Path().string()});

    const XWindowInfo window = x.WaitForWindow(app.Pid(), "Zentrovia");
    EXPECT_TRUE(x.WaitForPainted(window));
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& line : vendor.NvmlCalls()) {
            if (line.starts_with("nvmlDeviceGetClockInfo 0 0")) return true;
        }
        return false;
    })) << "the readouts are read from the library";
    x.Click(window, 435, 17);
    EXPECT_EQ(app.WaitForExit(), 0) << app.Log();

    EXPECT_NE(app.Log().find("Zentrovia: using the real card through libzentrovia-nvidia.so"),
              std::string::npos)
        << app.Log();
    std::vector<std::string> sets = vendor.NvmlSets();
    const std::vector<std::string> handBack = {
        "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=0", "nvmlDeviceSetFanControlPolicy 0 0 fan=0 policy=0",
        "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=1", "nvmlDeviceSetFanControlPolicy 0 0 fan=1 policy=0"};
    ASSERT_GE(sets.size(), handBack.size()) << app.Log();
    EXPECT_EQ(std::vector<std::string>(sets.end() - handBack.size(), sets.end()), handBack);
}

}  // namespace
