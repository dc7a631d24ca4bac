#include <gtest/gtest.h>

#include "Zentrovia/fan/GpuFanDevice.h"
#include "tests/support/CardSession.h"

namespace {

class GpuFanDeviceTest : public ::testing::Test {
protected:
    void Connect(const std::string& failures) {
        card.reset();
        card.emplace("default.xml",
                     "<SimulatedCards><Gpu><Frozen temperatureC=\"55\" gpu=\"50\" memory=\"30\"/></Gpu>" +
                         failures + "</SimulatedCards>");
        ASSERT_TRUE(card->Connect());
    }

    std::optional<CardSession> card;
    GpuFanDevice device;
};

TEST_F(GpuFanDeviceTest, ReadsTheTemperatureAndDrivesTheCooler) {
    Connect("");
    EXPECT_EQ(device.ReadTemperature(), 55);
    device.SetLevel(45);
    device.RestoreDefault();
    EXPECT_EQ(card->Journal(), (std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=45 policy=1",
                                                         "SetCoolerLevels 0 0 cooler=7 level=30 policy=32"}));
}

// Two GPUs: the user sets GPU 0's fan, picks GPU 1 and sets its fan; the close hands both back.
class TwoGpuFanTest : public ::testing::Test {
protected:
    void Connect(const std::string& failures = "") {
        card.emplace("two-gpus.xml", "<SimulatedCards><Gpu/><Gpu/>" + failures + "</SimulatedCards>");
        ASSERT_TRUE(card->Connect());
        ASSERT_EQ(g_gpuAccess.gpuCount, 2);
        device.SetLevel(45);
        g_gpuAccess.selectedGpu = 1;
        device.SetLevel(50);
    }

    std::optional<CardSession> card;
    GpuFanDevice device;
};

TEST_F(TwoGpuFanTest, CloseHandsBackEveryFanTheDeviceSetAndKeepsTheSelection) {
    Connect();
    EXPECT_TRUE(device.HandEveryFanBack());
    EXPECT_EQ(g_gpuAccess.selectedGpu, 1);
    EXPECT_EQ(card->Journal(), (std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=45 policy=1",
                                                         "SetCoolerLevels 1 0 cooler=7 level=50 policy=1",
                                                         "SetCoolerLevels 0 0 cooler=7 level=30 policy=32",
                                                         "SetCoolerLevels 1 0 cooler=7 level=30 policy=32"}));
}

// A fan handed back when the curve stopped is not handed back again; the selected GPU always is.
TEST_F(TwoGpuFanTest, FanAlreadyHandedBackIsLeftAlone) {
    Connect();
    g_gpuAccess.selectedGpu = 0;
    device.RestoreDefault();
    g_gpuAccess.selectedGpu = 1;
    const std::size_t before = card->Journal().size();
    EXPECT_TRUE(device.HandEveryFanBack());
    const std::vector<std::string> journal = card->Journal();
    EXPECT_EQ(std::vector<std::string>(journal.begin() + static_cast<long>(before), journal.end()),
              (std::vector<std::string>{"SetCoolerLevels 1 0 cooler=7 level=30 policy=32"}));
}

// The two sets work, every hand-back after them fails: the close must not pass for done, and a later try
// hands back both fans again.
TEST_F(TwoGpuFanTest, FailedHandBackIsReportedAndTheFanStaysRemembered) {
    Connect("<Failure id=\"0x891FA0AE\" status=\"-1\" after=\"2\" count=\"1\"/>");
    EXPECT_FALSE(device.HandEveryFanBack());
    EXPECT_TRUE(device.HandEveryFanBack());
    const std::vector<std::string> journal = card->Journal();
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[2], "SetCoolerLevels 0 -1 cooler=7 level=30 policy=32");
    EXPECT_EQ(journal[3], "SetCoolerLevels 1 0 cooler=7 level=30 policy=32");
    EXPECT_EQ(journal[4], "SetCoolerLevels 0 0 cooler=7 level=30 policy=32");
    EXPECT_EQ(journal[5], "SetCoolerLevels 1 0 cooler=7 level=30 policy=32");
}

TEST_F(GpuFanDeviceTest, FailedTemperatureReadIsNoTemperature) {
    // Statuses -1 and -5 would otherwise pass for -1 and -5 degrees.
    for (const char* status : {"-1", "-5"}) {
        Connect(std::string("<Failure id=\"0xE3640A56\" status=\"") + status + "\"/>");
        EXPECT_EQ(device.ReadTemperature(), std::nullopt) << status;
    }
}

}  // namespace
