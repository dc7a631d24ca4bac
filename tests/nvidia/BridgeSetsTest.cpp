// The bridge's sets through the program's driver loader, against the fake management library: the exact
// values that reach the library, the limits it reports, and the refusal of an ordinary user.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpu/GpuAccess.h"
#include "tests/nvidia/VendorDoubles.h"
#include "tests/simgpu/LoadedCard.h"

namespace {

using namespace driver;
using Lines = std::vector<std::string>;
using Values = std::vector<long long>;
using Set = std::function<int(const LoadedCard&, PhysicalGpuHandle)>;
using Read = std::function<Values(const LoadedCard&, PhysicalGpuHandle)>;

Values Offsets(const LoadedCard& card, PhysicalGpuHandle gpu) {
    auto states = Versioned<PerformanceStates20>(kPerformanceStates20V1);
    EXPECT_EQ(card.Call<GetPstates20Fn>(kIdGetPstates20, gpu, &states), kOk);
    return {states.pstates[0].clocks[0].freqDeltaKHz, states.pstates[0].clocks[1].freqDeltaKHz};
}

Values PowerTarget(const LoadedCard& card, PhysicalGpuHandle gpu) {
    return {card_calls::PowerTarget(card, gpu)};
}

Values ThermalTarget(const LoadedCard& card, PhysicalGpuHandle gpu) {
    auto status = Versioned<ThermalPoliciesStatus>(kThermalPoliciesStatusV2);
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    EXPECT_EQ(card.Call<GetThermalPoliciesStatusFn>(kIdGetThermalPoliciesStatus, gpu, &status), kOk);
    return {status.entries[0].target};
}

Values FanLevels(const LoadedCard& card, PhysicalGpuHandle gpu) {
    CoolerSettings coolers = card_calls::Coolers(card, gpu);
    return {coolers.coolers[0].currentLevel, coolers.coolers[1].currentLevel};
}

int SetOneCooler(const LoadedCard& card, PhysicalGpuHandle gpu, std::uint32_t index, std::uint32_t level,
                 std::uint32_t policy) {
    auto levels = Versioned<CoolerLevels>(kCoolerLevelsV1);
    levels.coolers[0] = {level, policy};
    return card.Call<SetCoolerLevelsFn>(kIdSetCoolerLevels, gpu, index, &levels);
}

int SetBaseVoltage(const LoadedCard& card, PhysicalGpuHandle gpu, std::int32_t deltaUV) {
    auto states = Versioned<PerformanceStates20>(kPerformanceStates20V1);
    states.numPstates = 1;
    states.numBaseVoltages = 1;
    states.pstates[0].baseVoltages[0].voltageDeltaUV = deltaUV;
    return card.Call<SetPstates20Fn>(kIdSetPstates20, gpu, &states);
}

// A bridge over one fake GPU with the default description plus `extra` lines.
struct BridgeOverFake {
    explicit BridgeOverFake(const std::string& extra = "") : vendor("device\n" + extra, std::nullopt) {
        EXPECT_EQ(bridge.Initialize(), kOk);
        gpu = bridge.Gpu();
    }
    VendorDoubles vendor;
    LoadedCard bridge{BRIDGE_LIBRARY};
    PhysicalGpuHandle gpu = nullptr;
};

struct SetCase {
    const char* name;
    Set set;
    Lines sent;
    Read readBack;
    Values expected;
};

TEST(BridgeSets, EachSetReachesTheManagementLibraryInItsUnits) {
    const SetCase cases[] = {
        {"+100 MHz graphics offset",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockGraphics, 100000);
         },
         {"nvmlDeviceSetClockOffsets 0 0 type=0 pstate=0 offset=100"},
         Offsets,
         {100000, 0}},
        {"+500 MHz memory offset",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockMemory, 500000);
         },
         {"nvmlDeviceSetClockOffsets 0 0 type=2 pstate=0 offset=500"},
         Offsets,
         {0, 500000}},
        {"110 % power of a 250 W default",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetPower(card, gpu, 110000);
         },
         {"nvmlDeviceSetPowerManagementLimit 0 0 limit=275000"},
         PowerTarget,
         {110000}},
        {"83 degC target",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetThermal(card, gpu, 83 * 256, 0);
         },
         {"nvmlDeviceSetTemperatureThreshold 0 0 threshold=5 temperature=83"},
         ThermalTarget,
         {83 * 256}},
        {"63 % on every fan",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetCoolers(card, gpu, 63, kCoolerPolicyFixedLevel);
         },
         {"nvmlDeviceSetFanSpeed_v2 0 0 fan=0 speed=63", "nvmlDeviceSetFanSpeed_v2 0 0 fan=1 speed=63"},
         FanLevels,
         {63, 63}},
        {"63 % on the second fan",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return SetOneCooler(card, gpu, 1, 63, kCoolerPolicyFixedLevel);
         },
         {"nvmlDeviceSetFanSpeed_v2 0 0 fan=1 speed=63"},
         FanLevels,
         {45, 63}},
        {"the hand-back, sent for one fan, puts every fan back to automatic control",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             EXPECT_EQ(card_calls::SetCoolers(card, gpu, 63, kCoolerPolicyFixedLevel), kOk);
             return SetOneCooler(card, gpu, 0, 30, kCoolerPolicyDriverDefault);
         },
         {"nvmlDeviceSetFanSpeed_v2 0 0 fan=0 speed=63", "nvmlDeviceSetFanSpeed_v2 0 0 fan=1 speed=63",
          "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=0", "nvmlDeviceSetFanControlPolicy 0 0 fan=0 policy=0",
          "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=1", "nvmlDeviceSetFanControlPolicy 0 0 fan=1 policy=0"},
         FanLevels,
         {45, 45}},
    };
    for (const SetCase& test : cases) {
        BridgeOverFake fake;
        ASSERT_NE(fake.gpu, nullptr);
        EXPECT_EQ(test.set(fake.bridge, fake.gpu), kOk) << test.name;
        EXPECT_EQ(fake.vendor.NvmlSets(), test.sent) << test.name;
        EXPECT_EQ(test.readBack(fake.bridge, fake.gpu), test.expected) << test.name;
    }
}

TEST(BridgeSets, AValueOutsideTheReportedLimitsIsRefusedWithoutReachingTheLibrary) {
    const std::pair<const char*, Set> cases[] = {
        {"+300 MHz, above 250",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockGraphics, 300000);
         }},
        {"a fraction of a MHz",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetClockDelta(card, gpu, kClockGraphics, 100500);
         }},
        {"130 % power, above the 300 W limit",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetPower(card, gpu, 130000);
         }},
        {"45 % power, below the 125 W limit",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetPower(card, gpu, 45000);
         }},
        {"95 degC, above the acoustic maximum",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetThermal(card, gpu, 95 * 256, 0);
         }},
        {"a 20 % fan, below the minimum",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) {
             return card_calls::SetCoolers(card, gpu, 20, kCoolerPolicyFixedLevel);
         }},
        {"a voltage the library has no call for",
         [](const LoadedCard& card, PhysicalGpuHandle gpu) { return SetBaseVoltage(card, gpu, 10000); }},
    };
    for (const auto& [name, set] : cases) {
        BridgeOverFake fake;
        EXPECT_EQ(set(fake.bridge, fake.gpu), kInvalidArgument) << name;
        EXPECT_EQ(fake.vendor.NvmlSets(), Lines{}) << name;
    }
}

TEST(BridgeSets, AnOlderDriverTakesTheOffsetThroughItsOwnCall) {
    BridgeOverFake fake("clockOffsetsCall=0\n");
    EXPECT_EQ(card_calls::SetClockDelta(fake.bridge, fake.gpu, kClockGraphics, 100000), kOk);
    EXPECT_EQ(card_calls::SetClockDelta(fake.bridge, fake.gpu, kClockMemory, -200000), kOk);
    EXPECT_EQ(fake.vendor.NvmlSets(), (Lines{"nvmlDeviceSetGpcClkVfOffset 0 0 offset=100",
                                             "nvmlDeviceSetMemClkVfOffset 0 0 offset=-200"}));
    EXPECT_EQ(Offsets(fake.bridge, fake.gpu), (Values{100000, -200000}));
}

// With no tuning service to take the settings either.
TEST(BridgeSets, WithoutAdministratorRightsASetIsRefusedTheCardIsUnchangedAndOneLineSaysWhy) {
    setenv("ZENTROVIA_SOCKET", "/nonexistent/tune.sock", 1);
    BridgeOverFake fake("setStatus=4\n");
    testing::internal::CaptureStderr();
    int power = card_calls::SetPower(fake.bridge, fake.gpu, 110000);
    int fan = card_calls::SetCoolers(fake.bridge, fake.gpu, 63, kCoolerPolicyFixedLevel);
    int offset = card_calls::SetClockDelta(fake.bridge, fake.gpu, kClockGraphics, 100000);
    std::string errors = testing::internal::GetCapturedStderr();

    unsetenv("ZENTROVIA_SOCKET");
    EXPECT_EQ(power, kInvalidUserPrivilege);
    EXPECT_EQ(fan, kInvalidUserPrivilege);
    EXPECT_EQ(offset, kInvalidUserPrivilege);
    EXPECT_EQ(PowerTarget(fake.bridge, fake.gpu), Values{100000});
    EXPECT_EQ(FanLevels(fake.bridge, fake.gpu), (Values{45, 45}));
    EXPECT_EQ(Offsets(fake.bridge, fake.gpu), (Values{0, 0}));
    const std::string line = "the setting was not made: the tuning service zentroviad is not running";
    ASSERT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_EQ(errors.find(line), errors.rfind(line)) << "written once: " << errors;
}

// The GPU access layer over the bridge, as the program drives it.
TEST(BridgeSets, TheGpuLayerTunesAndHandsBackThroughTheBridge) {
    VendorDoubles vendor("device\n", std::nullopt);
    gpu::UseDriverLibrary(BRIDGE_LIBRARY);
    ASSERT_TRUE(InitGpuAccess(g_gpuAccess).ok());
    EXPECT_EQ(g_gpuAccess.gpuCount, 1);

    FanState fan{};
    EXPECT_TRUE(ReadFanState(fan));
    EXPECT_EQ(fan.currentLevel, 45u);
    EXPECT_EQ(fan.tachometerRpm, 1500u);
    EXPECT_TRUE(SetGpuClockOffset(100));
    EXPECT_TRUE(SetPowerTarget(110));
    EXPECT_TRUE(SetTemperatureTarget(83, false));
    SetFanLevel(63);
    EXPECT_TRUE(RestoreFanDefault());
    ReleaseGpuAccess();
    gpu::UseDriverLibrary("");

    EXPECT_EQ(vendor.NvmlSets(), (Lines{"nvmlDeviceSetClockOffsets 0 0 type=0 pstate=0 offset=100",
                                        "nvmlDeviceSetPowerManagementLimit 0 0 limit=275000",
                                        "nvmlDeviceSetTemperatureThreshold 0 0 threshold=5 temperature=83",
                                        "nvmlDeviceSetFanSpeed_v2 0 0 fan=0 speed=63",
                                        "nvmlDeviceSetFanSpeed_v2 0 0 fan=1 speed=63",
                                        "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=0",
                                        "nvmlDeviceSetFanControlPolicy 0 0 fan=0 policy=0",
                                        "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=1",
                                        "nvmlDeviceSetFanControlPolicy 0 0 fan=1 policy=0"}));
    EXPECT_EQ(vendor.NvmlCalls().back(), "nvmlShutdown - 0") << "released at the end";
}

}  // namespace
