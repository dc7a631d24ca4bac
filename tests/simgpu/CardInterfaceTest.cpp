// The card's answers at the interface: status codes for unknown version words, handles and ids; the
// refusals at the limits the queries report; injected failures; initialisation statuses; several GPUs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/simgpu/LoadedCard.h"

using namespace card_calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct InitialisedCard {
    explicit InitialisedCard(const std::string& description = "default.xml")
        : folder(description), card(folder) {
        EXPECT_EQ(card.Initialize(), driver::kOk);
        gpu = card.Gpu();
    }
    SimulatedCardFolder folder;
    LoadedCard card;
    driver::PhysicalGpuHandle gpu = nullptr;
};

using Call = std::function<int(const LoadedCard&, driver::PhysicalGpuHandle, std::uint32_t version)>;

// Calls a query or set whose only structure argument carries `version`.
template <typename Fn, typename Structure>
Call Structured(std::uint32_t id) {
    return [id](const LoadedCard& card, driver::PhysicalGpuHandle gpu, std::uint32_t version) {
        auto structure = Versioned<Structure>(version);
        return card.Call<Fn>(id, gpu, &structure);
    };
}

template <typename Fn, typename Structure>
Call Indexed(std::uint32_t id, std::uint32_t index) {
    return [id, index](const LoadedCard& card, driver::PhysicalGpuHandle gpu, std::uint32_t version) {
        auto structure = Versioned<Structure>(version);
        return card.Call<Fn>(id, gpu, index, &structure);
    };
}

template <typename Fn, typename Structure>
Call OnDefaultDisplay(std::uint32_t id) {
    return [id](const LoadedCard& card, driver::PhysicalGpuHandle, std::uint32_t version) {
        auto structure = Versioned<Structure>(version);
        return card.Call<Fn>(id, driver::DisplayHandle{}, &structure);
    };
}

struct VersionedCall {
    const char* name;
    Call call;
    std::uint32_t known;  // the newest version word the card answers
};

std::vector<VersionedCall> VersionedCalls() {
    using namespace driver;
    return {
        {"clocks", Structured<GetAllClockFrequenciesFn, ClockFrequencies>(kIdGetAllClockFrequencies),
         kClockFrequenciesV2},
        {"pstates", Structured<GetPstates20Fn, PerformanceStates20>(kIdGetPstates20), kPerformanceStates20V2},
        {"thermal settings", Indexed<GetThermalSettingsFn, ThermalSettings>(kIdGetThermalSettings, 0),
         kThermalSettingsV2},
        {"utilisation", Structured<GetDynamicPstatesInfoExFn, DynamicPstatesInfo>(kIdGetDynamicPstatesInfoEx),
         kDynamicPstatesInfoV1},
        {"memory", OnDefaultDisplay<GetDisplayDriverMemoryInfoFn, MemoryInfo>(kIdGetDisplayDriverMemoryInfo),
         kMemoryInfoV2},
        {"voltage", Structured<GetVoltageDomainsStatusFn, VoltageDomainsStatus>(kIdGetVoltageDomainsStatus),
         kVoltageDomainsStatusV1},
        {"coolers", Indexed<GetCoolerSettingsFn, CoolerSettings>(kIdGetCoolerSettings, kAllCoolers),
         kCoolerSettingsV3},
        {"topology info", Structured<GetPowerTopologyInfoFn, PowerTopologyInfo>(kIdGetPowerTopologyInfo),
         kPowerTopologyInfoV1},
        {"topology status",
         Structured<GetPowerTopologyStatusFn, PowerTopologyStatus>(kIdGetPowerTopologyStatus),
         kPowerTopologyStatusV1},
        {"power info", Structured<GetPowerPoliciesInfoFn, PowerPoliciesInfo>(kIdGetPowerPoliciesInfo),
         kPowerPoliciesInfoV1},
        {"power status", Structured<GetPowerPoliciesStatusFn, PowerPoliciesStatus>(kIdGetPowerPoliciesStatus),
         kPowerPoliciesStatusV1},
        {"thermal info", Structured<GetThermalPoliciesInfoFn, ThermalPoliciesInfo>(kIdGetThermalPoliciesInfo),
         kThermalPoliciesInfoV2},
        {"thermal status",
         Structured<GetThermalPoliciesStatusFn, ThermalPoliciesStatus>(kIdGetThermalPoliciesStatus),
         kThermalPoliciesStatusV2},
        {"driver version",
         OnDefaultDisplay<GetDisplayDriverVersionFn, DriverVersion>(kIdGetDisplayDriverVersion),
         kDriverVersionV1},
        {"chipset",
         [](const LoadedCard& card, PhysicalGpuHandle, std::uint32_t version) {
             auto info = Versioned<ChipsetInfo>(version);
             return card.Call<GetChipsetInfoFn>(kIdGetChipsetInfo, &info);
         },
         kChipsetInfoV4},
        {"pstates set", Structured<SetPstates20Fn, PerformanceStates20>(kIdSetPstates20),
         kPerformanceStates20V2},
        {"power set", Structured<SetPowerPoliciesStatusFn, PowerPoliciesStatus>(kIdSetPowerPoliciesStatus),
         kPowerPoliciesStatusV1},
        {"cooler set", Indexed<SetCoolerLevelsFn, CoolerLevels>(kIdSetCoolerLevels, kAllCoolers),
         kCoolerLevelsV1},
        {"thermal set",
         Structured<SetThermalPoliciesStatusFn, ThermalPoliciesStatus>(kIdSetThermalPoliciesStatus),
         kThermalPoliciesStatusV2},
    };
}

}  // namespace

TEST(CardInterface, AnUnknownVersionWordIsAnIncompatibleStructure) {
    InitialisedCard fixture;
    for (const VersionedCall& versioned : VersionedCalls()) {
        SCOPED_TRACE(versioned.name);
        // A newer version than the card knows, and a known version with a wrong size.
        std::uint32_t newer =
            driver::MakeVersion(driver::VersionOf(versioned.known) + 1, driver::SizeOf(versioned.known));
        std::uint32_t resized = driver::MakeVersion(driver::VersionOf(versioned.known), 4);
        EXPECT_EQ(versioned.call(fixture.card, fixture.gpu, newer), driver::kIncompatibleStructVersion);
        EXPECT_EQ(versioned.call(fixture.card, fixture.gpu, resized), driver::kIncompatibleStructVersion);
    }
}

TEST(CardInterface, ACardWithoutVersionTwoOfThePstateTableRefusesIt) {
    InitialisedCard fixture("pstates-v1-only.xml");
    auto states = Versioned<driver::PerformanceStates20>(driver::kPerformanceStates20V2);
    EXPECT_EQ(fixture.card.Call<driver::GetPstates20Fn>(driver::kIdGetPstates20, fixture.gpu, &states),
              driver::kIncompatibleStructVersion);
    EXPECT_EQ(fixture.card.Call<driver::SetPstates20Fn>(driver::kIdSetPstates20, fixture.gpu, &states),
              driver::kIncompatibleStructVersion);
    states = Versioned<driver::PerformanceStates20>(driver::kPerformanceStates20V1);
    EXPECT_EQ(fixture.card.Call<driver::GetPstates20Fn>(driver::kIdGetPstates20, fixture.gpu, &states),
              driver::kOk);
    EXPECT_EQ(states.numPstates, 1u);
    EXPECT_EQ(states.numOverVoltages, 0u);  // beyond the version-1 structure: left alone
    EXPECT_THAT(fixture.folder.JournalLines(), ElementsAre("SetPstates20 0 -9 version=0x21CF8"));
}

TEST(CardInterface, SetsAreRefusedBeyondTheLimitsTheQueriesReport) {
    InitialisedCard fixture;
    const LoadedCard& card = fixture.card;
    driver::PhysicalGpuHandle gpu = fixture.gpu;

    auto power = Versioned<driver::PowerPoliciesInfo>(driver::kPowerPoliciesInfoV1);
    ASSERT_EQ(card.Call<driver::GetPowerPoliciesInfoFn>(driver::kIdGetPowerPoliciesInfo, gpu, &power),
              driver::kOk);
    auto thermal = Versioned<driver::ThermalPoliciesInfo>(driver::kThermalPoliciesInfoV2);
    ASSERT_EQ(card.Call<driver::GetThermalPoliciesInfoFn>(driver::kIdGetThermalPoliciesInfo, gpu, &thermal),
              driver::kOk);
    driver::PerformanceStates20 states = Pstates(card, gpu);
    const driver::PstateClockEntry& graphics = states.pstates[0].clocks[0];
    driver::CoolerSettings coolers = Coolers(card, gpu);

    struct Case {
        const char* name;
        std::function<int()> set;
        int status;
    };
    const driver::PowerPolicyInfoEntry& policy = power.entries[0];
    const driver::ThermalPolicyInfoEntry& limit = thermal.entries[0];
    std::uint32_t minLevel = coolers.coolers[0].minLevel;
    std::uint32_t maxLevel = coolers.coolers[0].maxLevel;
    const Case cases[] = {
        {"power at maximum", [&] { return SetPower(card, gpu, policy.maxPower); }, driver::kOk},
        {"power above maximum", [&] { return SetPower(card, gpu, policy.maxPower + 1); },
         driver::kInvalidArgument},
        {"power at minimum", [&] { return SetPower(card, gpu, policy.minPower); }, driver::kOk},
        {"power below minimum", [&] { return SetPower(card, gpu, policy.minPower - 1); },
         driver::kInvalidArgument},
        {"thermal at maximum", [&] { return SetThermal(card, gpu, limit.maxTemp, 0); }, driver::kOk},
        {"thermal above maximum", [&] { return SetThermal(card, gpu, limit.maxTemp + 1, 0); },
         driver::kInvalidArgument},
        {"thermal below minimum", [&] { return SetThermal(card, gpu, limit.minTemp - 1, 0); },
         driver::kInvalidArgument},
        {"largest offset",
         [&] { return SetClockDelta(card, gpu, driver::kClockGraphics, graphics.freqDeltaMaxKHz); },
         driver::kOk},
        {"offset above the largest",
         [&] { return SetClockDelta(card, gpu, driver::kClockGraphics, graphics.freqDeltaMaxKHz + 1); },
         driver::kInvalidArgument},
        {"offset below the smallest",
         [&] { return SetClockDelta(card, gpu, driver::kClockGraphics, graphics.freqDeltaMinKHz - 1); },
         driver::kInvalidArgument},
        {"offset of an unknown clock", [&] { return SetClockDelta(card, gpu, 2, 0); },
         driver::kInvalidArgument},
        {"fan at its highest level",
         [&] { return SetCoolers(card, gpu, maxLevel, driver::kCoolerPolicyFixedLevel); }, driver::kOk},
        {"fan above its highest level",
         [&] { return SetCoolers(card, gpu, maxLevel + 1, driver::kCoolerPolicyFixedLevel); },
         driver::kInvalidArgument},
        {"fan below its lowest level",
         [&] { return SetCoolers(card, gpu, minLevel - 1, driver::kCoolerPolicyFixedLevel); },
         driver::kInvalidArgument},
        {"fan with an unknown policy", [&] { return SetCoolers(card, gpu, minLevel, 5); },
         driver::kInvalidArgument},
    };
    for (const Case& set : cases) {
        SCOPED_TRACE(set.name);
        EXPECT_EQ(set.set(), set.status);
    }
    // Only what was accepted took effect.
    EXPECT_EQ(PowerTarget(card, gpu), policy.minPower);
    EXPECT_EQ(Pstates(card, gpu).pstates[0].clocks[0].freqDeltaKHz, graphics.freqDeltaMaxKHz);
    EXPECT_EQ(Coolers(card, gpu).coolers[0].currentLevel, maxLevel);
}

TEST(CardInterface, ACardWithoutPowerPoliciesReportsThemInvalidAndRefusesTargets) {
    InitialisedCard fixture("no-power-policies.xml");
    auto info = Versioned<driver::PowerPoliciesInfo>(driver::kPowerPoliciesInfoV1);
    ASSERT_EQ(fixture.card.Call<driver::GetPowerPoliciesInfoFn>(driver::kIdGetPowerPoliciesInfo, fixture.gpu,
                                                                &info),
              driver::kOk);
    EXPECT_EQ(info.valid, 0);
    EXPECT_NE(SetPower(fixture.card, fixture.gpu, 100000), driver::kOk);
    EXPECT_GT(PowerUse(fixture.card, fixture.gpu), 0u);  // the topology still reports the power in use
}

TEST(CardInterface, InjectedFailuresAnswerByIdVersionAfterAndCount) {
    SimulatedCardFolder folder;
    folder.WriteDescription(R"(<SimulatedCards><Gpu><Frozen temperatureC="40" gpu="0" memory="0"/></Gpu>
      <Failure id="0xDA141340" status="-1" version="0x30508" count="2"/>
      <Failure id="0x5F608315" status="-10" after="1"/>
      <Failure id="0x891FA0AE" status="-101" count="1"/>
    </SimulatedCards>)");
    LoadedCard card(folder);
    ASSERT_EQ(card.Initialize(), driver::kOk);
    driver::PhysicalGpuHandle gpu = card.Gpu();

    auto coolers = [&](std::uint32_t version) {
        auto settings = Versioned<driver::CoolerSettings>(version);
        return card.Call<driver::GetCoolerSettingsFn>(driver::kIdGetCoolerSettings, gpu, driver::kAllCoolers,
                                                      &settings);
    };
    EXPECT_EQ(coolers(driver::kCoolerSettingsV1), driver::kOk);  // another version: not counted
    EXPECT_EQ(coolers(driver::kCoolerSettingsV3), driver::kError);
    EXPECT_EQ(coolers(driver::kCoolerSettingsV3), driver::kError);
    EXPECT_EQ(coolers(driver::kCoolerSettingsV3), driver::kOk);

    std::uint32_t rpm = 0;
    for (int call = 0; call < 4; ++call) {
        EXPECT_EQ(card.Call<driver::GetTachReadingFn>(driver::kIdGetTachReading, gpu, &rpm),
                  call == 0 ? driver::kOk : driver::kHandleInvalidated)
            << "the first call works, every later one fails";
    }

    // A failed set is journaled with its status and changes nothing.
    EXPECT_EQ(SetCoolers(card, gpu, 70, driver::kCoolerPolicyFixedLevel), driver::kExpectedPhysicalGpuHandle);
    EXPECT_EQ(Coolers(card, gpu).coolers[0].currentLevel, 30u);  // still the driver's curve at 40 degC
    EXPECT_EQ(SetCoolers(card, gpu, 70, driver::kCoolerPolicyFixedLevel), driver::kOk);
    EXPECT_EQ(Coolers(card, gpu).coolers[0].currentLevel, 70u);
    EXPECT_THAT(folder.JournalLines(), ElementsAre("SetCoolerLevels 0 -101 cooler=7 level=70 policy=1",
                                                   "SetCoolerLevels 0 0 cooler=7 level=70 policy=1"));
}

TEST(CardInterface, AMissingIdAnswersNullOnceTheDescriptionIsRead) {
    SimulatedCardFolder folder;
    folder.WriteDescription(
        R"(<SimulatedCards><Gpu/><Failure id="0xDA141340" missing="1"/></SimulatedCards>)");
    LoadedCard card(folder);
    EXPECT_NE(gpu::QueryDriverInterface(driver::kIdGetCoolerSettings), nullptr);  // not read yet
    ASSERT_EQ(card.Initialize(), driver::kOk);
    EXPECT_EQ(gpu::QueryDriverInterface(driver::kIdGetCoolerSettings), nullptr);
    EXPECT_NE(gpu::QueryDriverInterface(driver::kIdGetTachReading), nullptr);
}

TEST(CardInterface, TwoGpusAnswerEachForItself) {
    InitialisedCard fixture("two-gpus.xml");
    driver::PhysicalGpuHandle second = fixture.card.Gpu(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(fixture.card.Gpu(2), nullptr);

    char names[2][driver::kShortStringLength] = {};
    ASSERT_EQ(fixture.card.Call<driver::GetFullNameFn>(driver::kIdGetFullName, fixture.gpu, names[0]),
              driver::kOk);
    ASSERT_EQ(fixture.card.Call<driver::GetFullNameFn>(driver::kIdGetFullName, second, names[1]),
              driver::kOk);
    EXPECT_STREQ(names[0], "NVIDIA Simulated SG 970");
    EXPECT_STREQ(names[1], "NVIDIA Simulated SG 750");

    ASSERT_EQ(SetPower(fixture.card, second, 90000), driver::kOk);
    EXPECT_EQ(PowerTarget(fixture.card, second), 90000u);
    EXPECT_EQ(PowerTarget(fixture.card, fixture.gpu), 100000u);
    EXPECT_EQ(Coolers(fixture.card, second).count, 1u);
    EXPECT_THAT(fixture.folder.JournalLines(), ElementsAre("SetPowerPolicies 1 0 policy0=90000"));

    std::uint32_t buses[2] = {};
    EXPECT_EQ(fixture.card.Call<driver::GetBusIdFn>(driver::kIdGetBusId, fixture.gpu, &buses[0]),
              driver::kOk);
    EXPECT_EQ(fixture.card.Call<driver::GetBusIdFn>(driver::kIdGetBusId, second, &buses[1]), driver::kOk);
    EXPECT_THAT(buses, ElementsAre(1u, 2u));
}

TEST(CardInterface, HandlesIdsAndNullOutputsThatAreNotTheCardsAreRefused) {
    InitialisedCard fixture;
    int notAGpu = 0;
    std::uint32_t rpm = 0;
    EXPECT_EQ(fixture.card.Call<driver::GetTachReadingFn>(
                  driver::kIdGetTachReading, reinterpret_cast<driver::PhysicalGpuHandle>(&notAGpu), &rpm),
              driver::kExpectedPhysicalGpuHandle);
    EXPECT_EQ(fixture.card.Call<driver::GetTachReadingFn>(driver::kIdGetTachReading, fixture.gpu, nullptr),
              driver::kInvalidArgument);
    EXPECT_EQ(fixture.card.Call<driver::InitializeFn>(0x12345678u), driver::kNoImplementation);
    EXPECT_EQ(fixture.card.Call<driver::GetTachReadingFn>(driver::kIdGetTachReading, fixture.gpu, &rpm),
              driver::kOk);
}

TEST(CardInterface, TheInitialisationAnswersTheDescribedStatus) {
    struct Case {
        const char* card;
        int status;
    };
    for (Case expected :
         {Case{"init-error.xml", driver::kError}, Case{"library-missing.xml", driver::kLibraryNotFound},
          Case{"default.xml", driver::kOk}}) {
        SCOPED_TRACE(expected.card);
        SimulatedCardFolder folder(expected.card);
        LoadedCard card(folder);
        EXPECT_EQ(card.Initialize(), expected.status);
        // The driver still works, as the program carries on after a general error.
        EXPECT_NE(card.Gpu(), nullptr);
        char text[driver::kShortStringLength] = {};
        EXPECT_EQ(card.Call<driver::GetErrorMessageFn>(driver::kIdGetErrorMessage, expected.status, text),
                  driver::kOk);
        EXPECT_STRNE(text, "");
    }
}
