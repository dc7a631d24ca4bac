#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "tests/gpu/GpuTestCards.h"
#include "tests/support/CardSession.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class GpuControl : public ConnectedCardTest {};

// An accepted offset shows up in the next clock reading; a refused one leaves the card as it was.
TEST_F(GpuControl, ClockOffsetsMoveTheClockReadings) {
    Connect("frozen.xml");
    EXPECT_TRUE(SetGpuClockOffset(100));
    EXPECT_TRUE(SetMemoryClockOffset(-200));
    EXPECT_FALSE(SetGpuClockOffset(251)) << "above the card's 250 MHz maximum";
    EXPECT_FALSE(SetMemoryClockOffset(4294967)) << "in 32 bits its kHz would wrap round to -296";

    PstatePair settings{};
    Printed([&] { ReadPstateClocks(g_gpuAccess, settings, 0); });
    EXPECT_EQ(settings.first, 1226);
    EXPECT_EQ(settings.second, 1553);  // 1552500 kHz rounds up
    ClockTriple boost{};
    ASSERT_TRUE(ReadClockFrequencies(g_gpuAccess, boost, driver::kClockBoost));
    EXPECT_EQ(boost.graphicsMHz, 1316u);

    EXPECT_THAT(Card().Journal(), ElementsAre("EnableOverclockedPstates 0 0 enable=1",
                                              "SetPstates20 0 0 version=0x11C94 P0.clock0=100000",
                                              "SetPstates20 0 0 version=0x11C94 P0.clock4=-200000",
                                              "EnableOverclockedPstates 0 0 enable=1",
                                              "SetPstates20 0 -5 version=0x11C94 P0.clock0=251000"));
}

TEST_F(GpuControl, VoltageDeltas) {
    Connect("frozen.xml");
    EXPECT_TRUE(SetBaseVoltageDelta(25000));
    EXPECT_TRUE(SetOverVoltageDelta(50000));
    EXPECT_EQ(Printed([] { EXPECT_FALSE(SetOverVoltageDelta(100000)); }), "API call failed with error -5\n");

    VoltageState voltage{};
    ASSERT_TRUE(ReadVoltageState(voltage));
    EXPECT_EQ(voltage.currentUV, 1162000 + 25000 + 50000) << "the frozen card is under load";
    OverVoltageRange over{};
    ASSERT_TRUE(ReadOverVoltageRange(over));
    EXPECT_EQ(over.currentDeltaUV, 50000);
    EXPECT_THAT(Card().Journal(), ElementsAre("SetPstates20 0 0 version=0x11C94 P0.voltage0=25000",
                                              "SetPstates20 0 0 version=0x21CF8 overvoltage0=50000",
                                              "SetPstates20 0 -5 version=0x21CF8 overvoltage0=100000"));
}

// The limits are the policy's own: exactly the maximum is accepted, one percent more is refused unsent.
// 4295018 % would wrap to 50.704 % in 32 bits.
TEST_F(GpuControl, PowerTargetLimits) {
    Connect("frozen.xml");
    struct Case {
        std::uint32_t percent;
        bool accepted;
    };
    for (Case c :
         {Case{110, true}, Case{50, true}, Case{111, false}, Case{49, false}, Case{4295018, false}}) {
        std::string out =
            Printed([&] { EXPECT_EQ(SetPowerTarget(c.percent).ok(), c.accepted) << c.percent; });
        EXPECT_EQ(out, c.accepted ? "" : "Requested power policy limit exceeds max allowed value!\n")
            << c.percent;
    }
    EXPECT_THAT(Card().Journal(),
                ElementsAre("SetPowerPolicies 0 0 policy0=110000", "SetPowerPolicies 0 0 policy0=50000"));
    PowerState power{};
    Printed([&] { ASSERT_TRUE(ReadPowerState(power)); });
    EXPECT_EQ(power.currentTarget, 50u);
}

TEST_F(GpuControl, PowerTargetWithoutPowerPolicies) {
    Connect("no-power-policies.xml");
    EXPECT_EQ(Printed([] { EXPECT_FALSE(SetPowerTarget(100)); }), "Power policies are not supported!\n");
    EXPECT_THAT(Card().Journal(), IsEmpty());
}

TEST_F(GpuControl, TemperatureTargetAndFlag) {
    Connect("frozen.xml");
    EXPECT_EQ(Printed([] { EXPECT_TRUE(SetTemperatureTarget(83.9f, true)); }),
              "Requested policy limit applied successfully\n");
    ThermalPolicyState thermal{};
    Printed([&] { ReadThermalPolicy(thermal); });
    EXPECT_EQ(thermal.currentTarget, 83);
    EXPECT_EQ(thermal.flag, 1);

    EXPECT_EQ(Printed([] { ClearTemperatureFlag(); }), "Requested policy limit applied successfully\n");
    Printed([&] { ReadThermalPolicy(thermal); });
    EXPECT_EQ(thermal.currentTarget, 83) << "the target is kept";
    EXPECT_EQ(thermal.flag, 0);

    // 91 degC is the maximum; just above it and NaN are refused without a call.
    for (float refused : {91.01f, 59.9f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(Printed([&] { EXPECT_FALSE(SetTemperatureTarget(refused, false)); }),
                  "Requested thermal policy limit exceeds max allowed value!\n")
            << refused;
    }
    EXPECT_THAT(Card().Journal(),
                ElementsAre("SetThermalPolicies 0 0 controller1=21478 controller1.flags=1",
                            "SetThermalPolicies 0 0 controller1=21478 controller1.flags=0"));
}

TEST_F(GpuControl, FanLevels) {
    Connect("frozen.xml");
    SetFanLevel(55);
    FanState fan{};
    ASSERT_TRUE(ReadFanState(fan));
    EXPECT_EQ(fan.currentLevel, 55u);
    SetFanLevel(-1);
    EXPECT_TRUE(RestoreFanDefault());
    EXPECT_THAT(Card().Journal(), ElementsAre("SetCoolerLevels 0 0 cooler=7 level=55 policy=1",
                                              "SetCoolerLevels 0 0 cooler=7 level=30 policy=32",
                                              "SetCoolerLevels 0 0 cooler=7 level=30 policy=32"));
}

TEST_F(GpuControl, CoolerDefaultUnreadableSendsNothing) {
    Connect("failing-fan-reads.xml");
    SetFanLevel(-1);
    EXPECT_THAT(Card().Journal(), IsEmpty());
}

// Every step runs even though the power part fails on a card without power policies.
TEST_F(GpuControl, ResetToDefaultsWithoutPowerPolicies) {
    Connect("no-power-policies.xml");
    ASSERT_TRUE(SetGpuClockOffset(100));
    ASSERT_TRUE(SetMemoryClockOffset(100));
    SetFanLevel(80);
    std::size_t before = Card().Journal().size();

    EXPECT_FALSE(ResetToDefaults());
    std::vector<std::string> journal = Card().Journal();
    journal.erase(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_THAT(journal, ElementsAre("EnableOverclockedPstates 0 0 enable=1",
                                     "SetPstates20 0 0 version=0x11C94 P0.clock0=0",
                                     "SetPstates20 0 0 version=0x11C94 P0.clock4=0",
                                     "SetCoolerLevels 0 0 cooler=7 level=30 policy=32"));
}

TEST_F(GpuControl, ResetToDefaultsRestoresTheDefaultPowerTarget) {
    Connect("frozen.xml");
    ASSERT_TRUE(SetPowerTarget(60));
    EXPECT_TRUE(ResetToDefaults());
    EXPECT_EQ(Card().Journal().at(4), "SetPowerPolicies 0 0 policy0=100000");
    PowerState power{};
    Printed([&] { ReadPowerState(power); });
    EXPECT_EQ(power.currentTarget, 100u);
}

// Power 50 / 100 / 110 %, temperature 60 / 80 / 90 degC.
TEST_F(GpuControl, PowerAndTemperatureLink) {
    Connect(TestCard("link-table.xml"));
    struct Case {
        float percent;
        float celsius;
    };
    for (Case c : {Case{105, 85}, Case{75, 70}, Case{110, 90}, Case{100, 80}, Case{50, 60}}) {
        LinkedTargets linked{};
        ASSERT_TRUE(PowerToTemperature(c.percent, linked)) << c.percent;
        EXPECT_FLOAT_EQ(linked.powerPercent, c.percent);
        EXPECT_FLOAT_EQ(linked.temperatureC, c.celsius) << c.percent;
    }
    LinkedTargets untouched{1, 2};
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(PowerToTemperature(111, untouched)); }),
              "Requested power policy limit exceeds allowed range!\n");
    EXPECT_EQ(untouched.powerPercent, 1);

    struct Reverse {
        float celsius, currentPercent, percent;
    };
    for (Reverse c : {Reverse{85, 105, 105}, Reverse{85, 95, 112.5f}, Reverse{70, 95, 75},
                      Reverse{95, 105, 110}, Reverse{50, 95, 50}}) {
        LinkedTargets linked{};
        ASSERT_TRUE(TemperatureToPower(c.celsius, c.currentPercent, linked));
        EXPECT_FLOAT_EQ(linked.powerPercent, c.percent) << c.celsius << " at " << c.currentPercent;
        EXPECT_FLOAT_EQ(linked.temperatureC, c.celsius);
    }
    EXPECT_THAT(Card().Journal(), IsEmpty()) << "nothing is sent to the card";
}

TEST_F(GpuControl, LinkWithoutPolicies) {
    Connect("no-power-policies.xml");
    LinkedTargets linked{};
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(PowerToTemperature(100, linked)); }),
              "Power policies are not supported!\n");
    ConnectDescribed(R"(<SimulatedCards><Gpu><Thermal policies="0"/></Gpu></SimulatedCards>)");
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(TemperatureToPower(80, 100, linked)); }),
              "Thermal Policies are not supported!\n");
    EXPECT_EQ(Printed([] { EXPECT_FALSE(SetTemperatureTarget(80, false)); }),
              "Thermal policies are not supported!\n");
}

}  // namespace
