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

TEST_F(GpuFanDeviceTest, FailedTemperatureReadIsNoTemperature) {
    // Statuses -1 and -5 would otherwise pass for -1 and -5 degrees.
    for (const char* status : {"-1", "-5"}) {
        Connect(std::string("<Failure id=\"0xE3640A56\" status=\"") + status + "\"/>");
        EXPECT_EQ(device.ReadTemperature(), std::nullopt) << status;
    }
}

}  // namespace
