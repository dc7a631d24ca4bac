// The bridge's answers through the program's driver loader: each reading from the fake management library in
// the driver's units, the ids only the vendor has, the per-id choice between the two libraries and the
// pairing of their GPUs by PCI bus.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/nvidia/VendorDoubles.h"
#include "tests/simgpu/LoadedCard.h"

namespace {

using namespace driver;
using Values = std::vector<long long>;

struct ReadingCase {
    const char* name;
    std::function<Values(const LoadedCard&, PhysicalGpuHandle)> read;
    Values expected;
};

std::string Name(const LoadedCard& card, PhysicalGpuHandle gpu, std::uint32_t id = kIdGetFullName) {
    ShortString text = {};
    EXPECT_EQ(card.Call<GetFullNameFn>(id, gpu, text), kOk);
    return std::string(text, strnlen(text, sizeof text));
}

const std::vector<ReadingCase>& ReadingCases() {
    static const std::vector<ReadingCase> cases = {
        {"current clocks in kHz",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             ClockFrequencies clocks = card_calls::Clocks(card, gpu, kClockCurrent);
             return Values{clocks.domains[kClockGraphics].frequencyKHz,
                           clocks.domains[kClockMemory].frequencyKHz,
                           clocks.domains[kClockProcessor].frequencyKHz};
         },
         {2475000, 10501000, 2475000}},
        {"base clocks",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             ClockFrequencies clocks = card_calls::Clocks(card, gpu, kClockBase);
             return Values{clocks.domains[kClockGraphics].frequencyKHz,
                           clocks.domains[kClockMemory].frequencyKHz};
         },
         {1920000, 10501000}},
        {"boost clocks",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             ClockFrequencies clocks = card_calls::Clocks(card, gpu, kClockBoost);
             return Values{clocks.domains[kClockGraphics].frequencyKHz};
         },
         {2475000}},
        {"offset ranges of a version 1 table without voltages",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             auto states = Versioned<PerformanceStates20>(kPerformanceStates20V1);
             EXPECT_EQ(card.Call<GetPstates20Fn>(kIdGetPstates20, gpu, &states), kOk);
             const PstateClockEntry& graphics = states.pstates[0].clocks[0];
             const PstateClockEntry& memory = states.pstates[0].clocks[1];
             return Values{states.flags & 1,  states.numClocks,         states.numBaseVoltages,
                           graphics.domainId, graphics.freqDeltaMinKHz, graphics.freqDeltaMaxKHz,
                           memory.domainId,   memory.freqDeltaMinKHz,   memory.freqDeltaMaxKHz};
         },
         {1, 2, 0, kClockGraphics, -200000, 250000, kClockMemory, -1000000, 1500000}},
        {"no version 2 table, so no over-voltage",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             auto states = Versioned<PerformanceStates20>(kPerformanceStates20V2);
             return Values{card.Call<GetPstates20Fn>(kIdGetPstates20, gpu, &states)};
         },
         {kIncompatibleStructVersion}},
        {"temperature",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             ThermalSettings thermal = card_calls::Thermal(card, gpu);
             return Values{thermal.count, thermal.sensors[0].currentC, thermal.sensors[0].target};
         },
         {1, 61, kThermalTargetGpu}},
        {"load",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             auto info = Versioned<DynamicPstatesInfo>(kDynamicPstatesInfoV1);
             EXPECT_EQ(card.Call<GetDynamicPstatesInfoExFn>(kIdGetDynamicPstatesInfoEx, gpu, &info), kOk);
             return Values{info.utilization[kUtilizationGpu].percent,
                           info.utilization[kUtilizationFrameBuffer].percent};
         },
         {37, 21}},
        {"coolers in percent, handed back to the driver's default policy",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             CoolerSettings coolers = card_calls::Coolers(card, gpu);
             return Values{coolers.count, coolers.coolers[1].minLevel, coolers.coolers[1].maxLevel,
                           coolers.coolers[1].currentLevel, coolers.coolers[1].defaultPolicy};
         },
         {2, 30, 100, 45, kCoolerPolicyDriverDefault}},
        {"tachometer",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return Values{card_calls::Tachometer(card, gpu)};
         },
         {1500}},
        {"power use as a share of the default limit",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return Values{card_calls::PowerUse(card, gpu)};
         },
         {72000}},
        {"power limits as shares of the default limit",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             auto info = Versioned<PowerPoliciesInfo>(kPowerPoliciesInfoV1);
             EXPECT_EQ(card.Call<GetPowerPoliciesInfoFn>(kIdGetPowerPoliciesInfo, gpu, &info), kOk);
             const PowerPolicyInfoEntry& policy = info.entries[0];
             return Values{info.valid,          info.count,      policy.minPower,
                           policy.defaultPower, policy.maxPower, card_calls::PowerTarget(card, gpu)};
         },
         {1, 1, 50000, 100000, 120000, 100000}},
        {"thermal target and limits in 1/256 degC",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             auto info = Versioned<ThermalPoliciesInfo>(kThermalPoliciesInfoV2);
             EXPECT_EQ(card.Call<GetThermalPoliciesInfoFn>(kIdGetThermalPoliciesInfo, gpu, &info), kOk);
             auto status = Versioned<ThermalPoliciesStatus>(kThermalPoliciesStatusV2);
             status.count = 1;
             status.entries[0].controller = kThermalControllerGpu;
             EXPECT_EQ(card.Call<GetThermalPoliciesStatusFn>(kIdGetThermalPoliciesStatus, gpu, &status), kOk);
             const ThermalPolicyInfoEntry& policy = info.entries[0];
             return Values{info.flags & 1, policy.minTemp, policy.defaultTemp, policy.maxTemp,
                           status.entries[0].target};
         },
         {1, 60 * 256, 87 * 256, 91 * 256, 87 * 256}},
        {"memory of the default display's GPU in KB",
         [](const LoadedCard& card, PhysicalGpuHandle) {
             auto info = Versioned<MemoryInfo>(kMemoryInfoV2);
             EXPECT_EQ(card.Call<GetDisplayDriverMemoryInfoFn>(kIdGetDisplayDriverMemoryInfo, nullptr, &info),
                       kOk);
             return Values{info.dedicatedKB, info.currentAvailableDedicatedKB};
         },
         {12288 * 1024, (12288 - 1024) * 1024}},
        {"driver version as one number",
         [](const LoadedCard& card, PhysicalGpuHandle) {
             auto version = Versioned<DriverVersion>(kDriverVersionV1);
             EXPECT_EQ(card.Call<GetDisplayDriverVersionFn>(kIdGetDisplayDriverVersion, nullptr, &version),
                       kOk);
             return Values{version.driverVersion};
         },
         {55054}},
        {"bus width",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             std::uint32_t width = 0;
             EXPECT_EQ(card.Call<GetFrameBufferWidthFn>(kIdGetFrameBufferWidth, gpu, &width, nullptr), kOk);
             return Values{width};
         },
         {192}},
    };
    return cases;
}

TEST(BridgeAnswers, EveryReadingComesFromTheManagementLibraryInTheDriversUnits) {
    VendorDoubles vendor("device\n", std::nullopt);
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    PhysicalGpuHandle gpu = bridge.Gpu();
    ASSERT_NE(gpu, nullptr);
    for (const ReadingCase& reading : ReadingCases()) {
        EXPECT_EQ(reading.read(bridge, gpu), reading.expected) << reading.name;
    }
    EXPECT_EQ(Name(bridge, gpu), "NVIDIA Fake FN 4070");
    EXPECT_EQ(Name(bridge, gpu, kIdGetVbiosVersionString), "95.04.31.00.2C");
    EXPECT_EQ(bridge.Unload(), kOk);
}

TEST(BridgeAnswers, IdsOnlyTheVendorHasAnswerNullWithoutIt) {
    VendorDoubles vendor("device\n", std::nullopt);
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    for (std::uint32_t id :
         {kIdGetVoltageDomainsStatus, kIdGetMemoryType, kIdGetChipsetInfo, kIdEnableOverclockedPstates}) {
        EXPECT_EQ(gpu::QueryDriverInterface(id), nullptr) << std::hex << id;
    }
    EXPECT_NE(gpu::QueryDriverInterface(kIdGetCoolerSettings), nullptr);
}

TEST(BridgeAnswers, WithoutAGpuInEitherLibraryNoIdIsAnswered) {
    VendorDoubles vendor("# no device\n", std::nullopt);
    LoadedCard bridge(BRIDGE_LIBRARY);
    EXPECT_EQ(gpu::QueryDriverInterface(kIdInitialize), nullptr);
    EXPECT_EQ(gpu::QueryDriverInterface(kIdEnumPhysicalGpus), nullptr);
}

// The simulated card stands in for the vendor's library and lacks some ids: those come from the management
// library, the rest from the card, and an id that neither has answers null.
TEST(BridgeAnswers, EachIdUsesTheVendorWhenItAnswersItAndTheManagementLibraryOtherwise) {
    VendorDoubles vendor("device\n",
                         SimulatedCardWith(Missing(kIdGetCoolerSettings) + Missing(kIdSetCoolerLevels) +
                                           Missing(kIdGetMemoryType)));
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    PhysicalGpuHandle gpu = bridge.Gpu();
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(bridge.Gpu(1), nullptr) << "the card and the device on bus 1 are one GPU";

    EXPECT_EQ(Name(bridge, gpu), "NVIDIA Simulated SG 970");
    EXPECT_EQ(card_calls::PowerTarget(bridge, gpu), 100000u);
    CoolerSettings coolers = card_calls::Coolers(bridge, gpu);
    EXPECT_EQ(coolers.coolers[0].currentLevel, 45u) << "from the management library";
    auto voltage = Versioned<VoltageDomainsStatus>(kVoltageDomainsStatusV1);
    EXPECT_EQ(bridge.Call<GetVoltageDomainsStatusFn>(kIdGetVoltageDomainsStatus, gpu, &voltage), kOk);
    EXPECT_GT(voltage.domains[0].currentVoltageUV, 0u) << "voltage comes from the vendor";
    EXPECT_EQ(gpu::QueryDriverInterface(kIdGetMemoryType), nullptr);

    EXPECT_EQ(card_calls::SetCoolers(bridge, gpu, 63, kCoolerPolicyFixedLevel), kOk);
    EXPECT_EQ(card_calls::SetPower(bridge, gpu, 105000), kOk);
    EXPECT_EQ(vendor.NvmlSets(), (std::vector<std::string>{"nvmlDeviceSetFanSpeed_v2 0 0 fan=0 speed=63",
                                                           "nvmlDeviceSetFanSpeed_v2 0 0 fan=1 speed=63"}));
    EXPECT_EQ(vendor.CardSets(), std::vector<std::string>{"SetPowerPolicies 0 0 policy0=105000"});
}

TEST(BridgeAnswers, AnIdTheVendorLacksAnswersNullWhenTheManagementLibrarySeesNoGpu) {
    VendorDoubles vendor("# no device\n", SimulatedCardWith(Missing(kIdGetCoolerSettings)));
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    EXPECT_NE(bridge.Gpu(), nullptr);
    EXPECT_EQ(gpu::QueryDriverInterface(kIdGetCoolerSettings), nullptr);
    EXPECT_NE(gpu::QueryDriverInterface(kIdGetTachReading), nullptr);
}

TEST(BridgeAnswers, GpusArePairedAcrossTheLibrariesByPciBus) {
    VendorDoubles vendor("device\nname=on bus 2\nbus=2\ndevice\nname=on bus 1\nbus=1\n",
                         SimulatedCardWith(Missing(kIdGetFullName), "two-gpus.xml"));
    LoadedCard bridge(BRIDGE_LIBRARY);
    ASSERT_EQ(bridge.Initialize(), kOk);
    ASSERT_NE(bridge.Gpu(1), nullptr);
    EXPECT_EQ(bridge.Gpu(2), nullptr);
    EXPECT_EQ(Name(bridge, bridge.Gpu(0)), "on bus 1");
    EXPECT_EQ(Name(bridge, bridge.Gpu(1)), "on bus 2");
}

}  // namespace
