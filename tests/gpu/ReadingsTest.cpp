#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/gpu/GpuTestCards.h"
#include "tests/support/CardSession.h"

using ::testing::HasSubstr;

namespace {

class GpuReadings : public ConnectedCardTest {};

// The frozen default card: every value follows from its description (tests/cards/default.xml).
TEST_F(GpuReadings, ReadTheFrozenCard) {
    Connect("frozen.xml");

    ClockTriple base{};
    ASSERT_TRUE(ReadClockFrequencies(g_gpuAccess, base, driver::kClockBase));
    EXPECT_EQ(base.graphicsMHz, 1126u);
    EXPECT_EQ(base.memoryMHz, 1752u) << "1752500 kHz truncates";
    ClockTriple boost{};
    ASSERT_TRUE(ReadClockFrequencies(g_gpuAccess, boost, driver::kClockBoost));
    EXPECT_EQ(boost.graphicsMHz, 1216u);

    TemperatureState temperature{};
    EXPECT_TRUE(ReadGpuTemperature(temperature));
    EXPECT_EQ(temperature.current, 55);
    EXPECT_LT(temperature.minimum, temperature.maximum);

    UsageState usage{};
    EXPECT_TRUE(ReadGpuUsage(usage));
    EXPECT_EQ(usage.gpuPercent, 50u);
    EXPECT_EQ(usage.frameBufferPercent, 30u);

    MemoryUse memory{};
    ASSERT_TRUE(ReadVideoMemoryUse(memory));
    EXPECT_EQ(memory.usedKB, 612u * 1024);
    EXPECT_EQ(memory.usedKB + memory.freeKB, 4096u * 1024);

    VoltageState voltage{};
    ASSERT_TRUE(ReadVoltageState(voltage));
    EXPECT_EQ(voltage.baseUV, 1162000);
    EXPECT_EQ(voltage.lowUV, 1112000);
    EXPECT_EQ(voltage.highUV, 1212000);
    EXPECT_GT(voltage.currentUV, 0);

    VoltageRanges ranges{};
    ASSERT_TRUE(ReadVoltageRanges(ranges));
    EXPECT_EQ(ranges.minimumUV, 1112000);
    EXPECT_EQ(ranges.maximumUV, 1212000);
    EXPECT_EQ(ranges.baseUV, 1162000);
    EXPECT_EQ(ranges.minimumDeltaMagnitudeUV, 50000);
    EXPECT_EQ(ranges.currentUV, voltage.currentUV);

    OverVoltageRange over{};
    ASSERT_TRUE(ReadOverVoltageRange(over));
    EXPECT_EQ(over.minimumDeltaUV, 0);
    EXPECT_EQ(over.maximumDeltaUV, 87500);
    EXPECT_EQ(over.currentDeltaUV, 0);

    FanState fan{};
    ASSERT_TRUE(ReadFanState(fan));
    EXPECT_EQ(fan.minimumLevel, 30u);
    EXPECT_EQ(fan.maximumLevel, 100u);
    EXPECT_GE(fan.currentLevel, 30u);
    EXPECT_LE(fan.currentLevel, 100u);
    EXPECT_GE(fan.tachometerRpm, 1000u);
    EXPECT_LE(fan.tachometerRpm, 3400u);

    PowerState power{};
    std::string out = Printed([&] { EXPECT_TRUE(ReadPowerState(power)); });
    EXPECT_EQ(out, "Power topology info:\nPower topology status:\nPower policy info:\n");
    EXPECT_EQ(power.minimum, 50u);
    EXPECT_EQ(power.maximum, 110u);
    EXPECT_EQ(power.defaultTarget, 100u);
    EXPECT_EQ(power.currentTarget, 100u);
    EXPECT_GT(power.currentUsage, 0u);
    EXPECT_LE(power.currentUsage, 100u);

    ThermalPolicyState thermal{};
    out = Printed([&] { ReadThermalPolicy(thermal); });
    EXPECT_EQ(out, "Thermal policy info:\nThermal policy status:\n");
    EXPECT_EQ(thermal.minimum, 60);        // 15360 / 256
    EXPECT_EQ(thermal.defaultTarget, 83);  // 21248 / 256 = 83.0
    EXPECT_EQ(thermal.maximum, 91);        // 23296 / 256
    EXPECT_EQ(thermal.currentTarget, 83);
    EXPECT_EQ(thermal.flag, 0);

    EXPECT_TRUE(Card().boxes.empty());
}

// P0 lists a range graphics clock (delta 0) and a single memory clock of 1752500 kHz.
TEST_F(GpuReadings, PstateClocksInBothModes) {
    Connect("frozen.xml");
    PstatePair settings{};
    std::string out = Printed([&] { ReadPstateClocks(g_gpuAccess, settings, 0); });
    EXPECT_EQ(settings.first, 1126) << "base graphics clock + delta 0";
    EXPECT_EQ(settings.second, 1753) << "a memory frequency ending in 500 kHz goes up";
    EXPECT_THAT(out, ::testing::StartsWith("API call succeeded\n\n" + std::string(54, '-') +
                                           "\nps20Info.bIsEditable = 1\nps20Info.numPstates  = 1\n"
                                           "ps20Info.numClocks   = 2\nps20Info.numBaseVol  = 1\n"));
    EXPECT_THAT(out, HasSubstr("ps20Info.pstates[0].clocks[0].data.range.minFreq_kHz   = 135000\n"));
    EXPECT_THAT(out, HasSubstr("ps20Info.pstates[0].clocks[0].data.range.minVoltage_uV = 856000\n"));
    EXPECT_THAT(out, HasSubstr("ps20Info.pstates[0].clocks[1].data.single.freq_kHz     = 1752500\n"));

    PstatePair offsets{};
    out = Printed([&] { ReadPstateClocks(g_gpuAccess, offsets, 1); });
    EXPECT_EQ(offsets.first, 250);
    EXPECT_EQ(offsets.second, 1000);
    EXPECT_THAT(out,
                HasSubstr("ps20Info.pstates[0].clocks[0].freqDelta_kHz            = 0 [-200000, 250000]\n"));
    EXPECT_THAT(out,
                HasSubstr("ps20Info.pstates[0].clocks[1].freqDelta_kHz            = 0 [-500000, 1000000]\n"));
}

// A single-type clock in the first slot truncates, later slots round; the largest offsets {928, 1000}.
TEST_F(GpuReadings, PstateClockRounding) {
    ConnectDescribed(R"(<SimulatedCards><Gpu>
        <GraphicsClock maxOffsetKHz="928000"/>
        <MemoryClock baseKHz="1752499" maxOffsetKHz="1000000"/>
        <Frozen temperatureC="55" gpu="50" memory="30"/></Gpu></SimulatedCards>)");

    PstatePair settings{};
    Printed([&] { ReadPstateClocks(g_gpuAccess, settings, 0); });
    EXPECT_EQ(settings.second, 1752) << "1752499 kHz rounds down";
    PstatePair offsets{};
    Printed([&] { ReadPstateClocks(g_gpuAccess, offsets, 1); });
    EXPECT_EQ(offsets.first, 928);
    EXPECT_EQ(offsets.second, 1000);
}

// A card that knows version 1 of the table only: -9 to version 2, the reading is repeated and succeeds.
TEST_F(GpuReadings, PerformanceStateVersionOneFallback) {
    Connect("pstates-v1-only.xml");
    PstatePair offsets{};
    Printed([&] { ReadPstateClocks(g_gpuAccess, offsets, 1); });
    EXPECT_EQ(offsets.first, 250);
    OverVoltageRange over{1, 2, 3};
    EXPECT_TRUE(ReadOverVoltageRange(over));
    EXPECT_EQ(over.minimumDeltaUV, 1);
    EXPECT_EQ(over.maximumDeltaUV, 2);
    EXPECT_EQ(over.currentDeltaUV, 3);
    VoltageRanges ranges{};
    EXPECT_TRUE(ReadVoltageRanges(ranges));
    EXPECT_EQ(ranges.baseUV, 1162000);
}

TEST_F(GpuReadings, FailedPerformanceStateQueryLeavesOutputs) {
    ConnectDescribed(R"(<SimulatedCards><Gpu/><Failure id="0x6FF81213" status="-1"/></SimulatedCards>)");

    PstatePair pair{11, 12};
    EXPECT_EQ(Printed([&] { ReadPstateClocks(g_gpuAccess, pair, 0); }), "API call failed with error -1\n");
    EXPECT_EQ(pair.first, 11);
    EXPECT_EQ(pair.second, 12);
    OverVoltageRange over{1, 2, 3};
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(ReadOverVoltageRange(over)); }), "API call failed with error -1\n");
    VoltageState voltage{5, 6, 7, 8};
    EXPECT_FALSE(ReadVoltageState(voltage));
    EXPECT_EQ(voltage.lowUV, 6);
    EXPECT_EQ(voltage.currentUV, 8);
}

TEST_F(GpuReadings, NoSensorTargetingTheGpuLeavesTheTemperature) {
    Connect(TestCard("no-gpu-sensor.xml"));
    TemperatureState temperature{1, 2, 3};
    EXPECT_EQ(ReadGpuTemperature(temperature).code, driver::kError);
    EXPECT_EQ(temperature.current, 1);
    EXPECT_EQ(temperature.minimum, 2);
    EXPECT_EQ(temperature.maximum, 3);
}

TEST_F(GpuReadings, OnlyTheGpuUsageEntryPresent) {
    Connect(TestCard("gpu-usage-only.xml"));
    UsageState usage{0, 77};
    EXPECT_TRUE(ReadGpuUsage(usage));
    EXPECT_EQ(usage.gpuPercent, 50u);
    EXPECT_EQ(usage.frameBufferPercent, 77u);
}

TEST_F(GpuReadings, PowerPoliciesNotValid) {
    Connect("no-power-policies.xml");
    PowerState power{1, 2, 3, 4, 5};
    std::string out = Printed([&] { EXPECT_FALSE(ReadPowerState(power)); });
    EXPECT_EQ(out,
              "Power topology info:\nPower topology status:\nPower policy info:\n  ... not available!\n");
    EXPECT_EQ(power.minimum, 1u);
    EXPECT_EQ(power.currentTarget, 4u);
    EXPECT_EQ(power.currentUsage, 5u);
}

// Each failing cooler-settings status fails every call with that status, which asks for its own message box;
// the layer itself shows none.
TEST_F(GpuReadings, FailingFanReadsAskForTheirMessage) {
    struct Case {
        int status;
        const char* text;
        platform::MessageIcon icon;
    };
    const Case cases[] = {
        {-101, " GPU物理地址无效.", platform::MessageIcon::Error},
        {-10, "Handle passed has been invalidated .", platform::MessageIcon::Error},
        {-5, "程序参数错误.", platform::MessageIcon::Information},
        {-1, "NVAPI读取GPU温度失败: ", platform::MessageIcon::Error},
    };
    for (const Case& c : cases) {
        ConnectDescribed("<SimulatedCards><Gpu/><Failure id=\"0xDA141340\" status=\"" +
                         std::to_string(c.status) + "\"/></SimulatedCards>");

        FanState fan{1, 2, 3, 0};
        EXPECT_EQ(ReadFanState(fan).code, c.status);
        const GpuResult result = ReadFanState(fan);
        EXPECT_EQ(result.code, c.status);
        EXPECT_TRUE(Card().boxes.empty()) << c.status;
        const auto message = FanReadFailureMessage(result);
        ASSERT_TRUE(message) << c.status;
        EXPECT_EQ(message->text, c.text);
        EXPECT_EQ(message->caption, "NVAPI信息");
        EXPECT_EQ(message->icon, c.icon);
        EXPECT_EQ(message->buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(message->owner, nullptr);
        EXPECT_EQ(fan.currentLevel, 3u);
        EXPECT_GT(fan.tachometerRpm, 0u) << "the tachometer is read first";
    }
}

// Other failures, of the first query or of the older versions after a -9, fail the reading without a box:
// nothing was read, so the levels are not reported as read.
TEST_F(GpuReadings, OtherFanReadFailuresAreSilent) {
    for (const char* failures : {R"(<Failure id="0xDA141340" status="-4"/>)",
                                 R"(<Failure id="0xDA141340" status="-9" version="0x30508"/>
                                    <Failure id="0xDA141340" status="-1" version="0x10098"/>)",
                                 R"(<Failure id="0xDA141340" status="-9"/>)"}) {
        ConnectDescribed(std::string("<SimulatedCards><Gpu/>") + failures + "</SimulatedCards>");
        FanState fan{1, 2, 3, 0};
        const GpuResult result = ReadFanState(fan);
        EXPECT_FALSE(result) << failures;
        EXPECT_EQ(fan.currentLevel, 3u);
        EXPECT_FALSE(FanReadFailureMessage(result)) << failures;
    }
}

// -9 to version 3 of the cooler settings: asked again with the older versions, silently.
TEST_F(GpuReadings, CoolerSettingsVersionFallback) {
    ConnectDescribed(R"(<SimulatedCards><Gpu><Frozen temperatureC="55" gpu="50" memory="30"/></Gpu>
        <Failure id="0xDA141340" status="-9" version="0x30508"/></SimulatedCards>)");

    FanState fan{};
    EXPECT_TRUE(ReadFanState(fan));
    EXPECT_EQ(fan.minimumLevel, 30u);
    EXPECT_EQ(fan.maximumLevel, 100u);
    EXPECT_TRUE(Card().boxes.empty());
}

TEST_F(GpuReadings, ReadingsAddressTheSelectedGpu) {
    Connect("two-gpus.xml");
    g_gpuAccess.selectedGpu = 1;
    ClockTriple base{};
    ASSERT_TRUE(ReadClockFrequencies(g_gpuAccess, base, driver::kClockBase));
    EXPECT_EQ(base.graphicsMHz, 1020u);
    PstatePair offsets{};
    Printed([&] { ReadPstateClocks(g_gpuAccess, offsets, 1); });
    EXPECT_EQ(offsets.first, 135);
    EXPECT_EQ(offsets.second, 500);
}

}  // namespace
