// The main window's quick-sight readouts over the bridge: the fake card's values, and no voltage, since only
// the vendor's library reports one.

#include <gtest/gtest.h>

#include "Zentrovia/mainwindow/QuickSight.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "tests/nvidia/VendorDoubles.h"

namespace {

TEST(QuickSightThroughBridge, ShowsTheManagementLibrarysReadings) {
    VendorDoubles vendor("device\npowerLimitMW=275000\n", std::nullopt);
    gpu::UseDriverLibrary(BRIDGE_LIBRARY);
    ASSERT_TRUE(InitGpuAccess(g_gpuAccess).ok());

    EXPECT_EQ(ReadQuickSight(kQuickSightGpuClock), 2475);
    EXPECT_EQ(ReadQuickSight(kQuickSightMemoryClock), 10501);
    EXPECT_EQ(ReadQuickSight(kQuickSightFanSpeed), 45);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuLoad), 37);
    EXPECT_EQ(ReadQuickSight(kQuickSightPowerTarget), 110);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuVoltage), 0);

    ReleaseGpuAccess();
    gpu::UseDriverLibrary("");
    g_gpuAccess = GpuAccess{};
}

}  // namespace
