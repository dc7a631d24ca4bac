// The bridge's own limits and arithmetic: the vendor's library is held to the ranges it reports as the
// management library is, a two-entry set lands whole or not at all, odd limits saturate instead of wrapping,
// and GPUs are paired across the libraries only where their PCI address leaves no doubt.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tests/nvidia/VendorDoubles.h"
#include "tests/simgpu/LoadedCard.h"

namespace {

using namespace driver;
using Lines = std::vector<std::string>;
using Set = std::function<int(const LoadedCard&, PhysicalGpuHandle)>;

int SetVoltage(const LoadedCard& card, PhysicalGpuHandle gpu, bool over, std::int32_t deltaUV) {
    auto states = Versioned<PerformanceStates20>(over ? kPerformanceStates20V2 : kPerformanceStates20V1);
    PstateVoltageEntry& entry = over ? states.overVoltages[0] : states.pstates[0].baseVoltages[0];
    if (over) {
        states.numOverVoltages = 1;
    } else {
        states.numPstates = 1;
        states.numBaseVoltages = 1;
    }
    entry.domainId = kVoltageDomainCore;
    entry.voltageDeltaUV = deltaUV;
    return card.Call<SetPstates20Fn>(kIdSetPstates20, gpu, &states);
}

int SetBothClocks(const LoadedCard& card, PhysicalGpuHandle gpu, std::int32_t graphicsKHz,
                  std::int32_t memoryKHz) {
    auto states = Versioned<PerformanceStates20>(kPerformanceStates20V1);
    states.numPstates = 1;
    states.numClocks = 2;
    states.pstates[0].clocks[0] = {};
    states.pstates[0].clocks[0].domainId = kClockGraphics;
    states.pstates[0].clocks[0].freqDeltaKHz = graphicsKHz;
    states.pstates[0].clocks[1].domainId = kClockMemory;
    states.pstates[0].clocks[1].freqDeltaKHz = memoryKHz;
    return card.Call<SetPstates20Fn>(kIdSetPstates20, gpu, &states);
}

// The simulated card's default description: graphics -200..+250 MHz, base voltage +-50 mV, over-voltage
// 0..87.5 mV, power 50..110 %.
TEST(BridgeLimits, TheVendorsLibraryIsNeverHandedAValueOutsideTheRangesItReports) {
    const std::pair<const char*, Set> refused[] = {
        {"+251 MHz graphics",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockGraphics, 251000);
         }},
        {"-501 MHz memory",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockMemory, -501000);
         }},
        {"a clock domain the table does not have",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockProcessor, 0);
         }},
        {"+60 mV base voltage",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) { return SetVoltage(card, gpu, false, 60000); }},
        {"+90 mV over-voltage",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) { return SetVoltage(card, gpu, true, 90000); }},
        {"111 % power", [](const LoadedCard& card,
                           PhysicalGpuHandle gpu) { return card_calls::SetPower(card, gpu, 111000); }},
        {"49 % power", [](const LoadedCard& card,
                          PhysicalGpuHandle gpu) { return card_calls::SetPower(card, gpu, 49000); }},
    };
    for (const auto& [name, set] : refused) {
        VendorDoubles vendor("# no device\n", SimulatedCardWith(""));
        LoadedCard bridge(BRIDGE_LIBRARY);
        ASSERT_EQ(bridge.Initialize(), kOk);
        EXPECT_EQ(set(bridge, bridge.Gpu()), kInvalidArgument) << name;
        EXPECT_EQ(vendor.CardSets(), Lines{}) << name << ": nothing reached the vendor";
    }

    VendorDoubles vendor("# no device\n", SimulatedCardWith(""));
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    EXPECT_EQ(card_calls::SetClockDelta(bridge, bridge.Gpu(), kClockGraphics, 250000), kOk);
    EXPECT_EQ(SetVoltage(bridge, bridge.Gpu(), true, 87500), kOk);
    EXPECT_EQ(card_calls::SetPower(bridge, bridge.Gpu(), 50000), kOk);
    EXPECT_EQ(vendor.CardSets(), (Lines{"SetPstates20 0 0 version=0x11C94 P0.clock0=250000",
                                        "SetPstates20 0 0 version=0x21CF8 overvoltage0=87500",
                                        "SetPowerPolicies 0 0 policy0=50000"}));
}

TEST(BridgeLimits, ASetOfTwoClocksThatTheLibraryRefusesHalfWayIsPutBack) {
    VendorDoubles vendor("device\nsetStatus=999\nonlySetRefused=2\n", std::nullopt);
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    EXPECT_EQ(SetBothClocks(bridge, bridge.Gpu(), 100000, 500000), kError);
    EXPECT_EQ(vendor.NvmlSets(), (Lines{"nvmlDeviceSetClockOffsets 0 0 type=0 pstate=0 offset=100",
                                        "nvmlDeviceSetClockOffsets 0 999 type=2 pstate=0 offset=500",
                                        "nvmlDeviceSetClockOffsets 0 0 type=0 pstate=0 offset=0"}));
    auto states = Versioned<PerformanceStates20>(kPerformanceStates20V1);
    ASSERT_EQ(bridge.Call<GetPstates20Fn>(kIdGetPstates20, bridge.Gpu(), &states), kOk);
    EXPECT_EQ(states.pstates[0].clocks[0].freqDeltaKHz, 0);
    EXPECT_EQ(states.pstates[0].clocks[1].freqDeltaKHz, 0);
}

TEST(BridgeLimits, LimitsTooLargeForTheDriversFieldsSaturateInsteadOfWrapping) {
    VendorDoubles vendor(
        "device\ngraphicsOffsetMinMHz=-3000000\ngraphicsOffsetMaxMHz=3000000\n"
        "acousticMaxC=9000000\n",
        std::nullopt);
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    auto states = Versioned<PerformanceStates20>(kPerformanceStates20V1);
    ASSERT_EQ(bridge.Call<GetPstates20Fn>(kIdGetPstates20, bridge.Gpu(), &states), kOk);
    EXPECT_EQ(states.pstates[0].clocks[0].freqDeltaMinKHz, INT32_MIN);
    EXPECT_EQ(states.pstates[0].clocks[0].freqDeltaMaxKHz, INT32_MAX);
    auto info = Versioned<ThermalPoliciesInfo>(kThermalPoliciesInfoV2);
    ASSERT_EQ(bridge.Call<GetThermalPoliciesInfoFn>(kIdGetThermalPoliciesInfo, bridge.Gpu(), &info), kOk);
    EXPECT_EQ(info.entries[0].maxTemp, INT32_MAX);
    EXPECT_EQ(info.entries[0].minTemp, 60 * 256);
}

// The vendor tells only the bus: a vendor GPU on bus 1 with two devices on bus 1 (in two PCI domains) could
// be either, so it is paired with neither, and all three GPUs are handed out.
TEST(BridgeLimits, AVendorGpuWhoseBusTwoDevicesShareIsPairedWithNeither) {
    VendorDoubles vendor("device\nname=domain 0\nbus=1\ndevice\nname=domain 1\ndomain=1\nbus=1\n",
                         SimulatedCardWith(Missing(kIdGetFullName)));
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    ASSERT_NE(bridge.Gpu(2), nullptr);
    ShortString text = {};
    EXPECT_EQ(bridge.Call<GetFullNameFn>(kIdGetFullName, bridge.Gpu(0), text), kNoImplementation);
}

}  // namespace
