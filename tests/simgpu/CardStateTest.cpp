// What is set is journaled line by line and kept in the state file beside the library, so a new
// initialisation (or a new process) finds the card as it was left; a description that cannot be used is a
// clear error, never a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/simgpu/LoadedCard.h"

using namespace card_calls;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The set sequence of an Apply in the clock window, with one refused power target, then the fan handed back.
void ApplySequence(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    EXPECT_EQ(card.Call<driver::EnableOverclockedPstatesFn>(driver::kIdEnableOverclockedPstates, gpu, 1u),
              driver::kOk);
    EXPECT_EQ(SetClockDelta(card, gpu, driver::kClockGraphics, 120000), driver::kOk);
    EXPECT_EQ(SetClockDelta(card, gpu, driver::kClockMemory, 300000), driver::kOk);
    auto over = Versioned<driver::PerformanceStates20>(driver::kPerformanceStates20V2);
    over.numOverVoltages = 1;
    over.overVoltages[0].voltageDeltaUV = 25000;
    EXPECT_EQ(card.Call<driver::SetPstates20Fn>(driver::kIdSetPstates20, gpu, &over), driver::kOk);
    EXPECT_EQ(SetPower(card, gpu, 111000), driver::kInvalidArgument);
    EXPECT_EQ(SetPower(card, gpu, 105000), driver::kOk);
    EXPECT_EQ(SetThermal(card, gpu, 21478, 1), driver::kOk);
    EXPECT_EQ(SetCoolers(card, gpu, 55, driver::kCoolerPolicyFixedLevel), driver::kOk);
}

}  // namespace

TEST(CardJournal, OneLinePerSetCallInTheOrderSent) {
    SimulatedCardFolder folder;
    LoadedCard card(folder);
    ASSERT_EQ(card.Initialize(), driver::kOk);
    driver::PhysicalGpuHandle gpu = card.Gpu();
    EXPECT_TRUE(folder.JournalLines().empty());

    ApplySequence(card, gpu);
    Coolers(card, gpu);  // readings are not journaled
    EXPECT_EQ(SetCoolers(card, gpu, 30, driver::kCoolerPolicyDriverDefault), driver::kOk);

    EXPECT_THAT(folder.JournalLines(),
                ElementsAre("EnableOverclockedPstates 0 0 enable=1",                         //
                            "SetPstates20 0 0 version=0x11C94 P0.clock0=120000",             //
                            "SetPstates20 0 0 version=0x11C94 P0.clock4=300000",             //
                            "SetPstates20 0 0 version=0x21CF8 overvoltage0=25000",           //
                            "SetPowerPolicies 0 -5 policy0=111000",                          //
                            "SetPowerPolicies 0 0 policy0=105000",                           //
                            "SetThermalPolicies 0 0 controller1=21478 controller1.flags=1",  //
                            "SetCoolerLevels 0 0 cooler=7 level=55 policy=1",                //
                            "SetCoolerLevels 0 0 cooler=7 level=30 policy=32"));
}

TEST(CardState, WhatWasSetSurvivesAReinitialisationAndANewLoadOfTheLibrary) {
    SimulatedCardFolder folder("frozen.xml");
    {
        LoadedCard card(folder);
        ASSERT_EQ(card.Initialize(), driver::kOk);
        ApplySequence(card, card.Gpu());
        ASSERT_EQ(card.Unload(), driver::kOk);
        EXPECT_EQ(card.Gpu(), nullptr);  // nothing answers between unload and initialisation
        ASSERT_EQ(card.Initialize(), driver::kOk);
        EXPECT_EQ(PowerTarget(card, card.Gpu()), 105000u);
    }
    LoadedCard card(folder);  // the library is loaded afresh, as by a new process
    ASSERT_EQ(card.Initialize(), driver::kOk);
    driver::PhysicalGpuHandle gpu = card.Gpu();

    driver::PerformanceStates20 states = Pstates(card, gpu);
    EXPECT_EQ(states.pstates[0].clocks[0].freqDeltaKHz, 120000);
    EXPECT_EQ(states.pstates[0].clocks[1].freqDeltaKHz, 300000);
    EXPECT_EQ(states.overVoltages[0].voltageDeltaUV, 25000);
    EXPECT_EQ(PowerTarget(card, gpu), 105000u);
    auto thermal = Versioned<driver::ThermalPoliciesStatus>(driver::kThermalPoliciesStatusV2);
    thermal.count = 1;
    thermal.entries[0].controller = driver::kThermalControllerGpu;
    ASSERT_EQ(
        card.Call<driver::GetThermalPoliciesStatusFn>(driver::kIdGetThermalPoliciesStatus, gpu, &thermal),
        driver::kOk);
    EXPECT_EQ(thermal.entries[0].target, 21478);
    EXPECT_EQ(thermal.entries[0].flags, 1);
    EXPECT_EQ(Coolers(card, gpu).coolers[0].currentLevel, 55u);
}

TEST(CardState, StoredValuesThatNoLongerFitTheDescriptionAreDropped) {
    SimulatedCardFolder folder("frozen.xml");
    folder.WriteFile("simgpu.state",
                     "gpu0.powerTarget=200000\n"       // above the policy maximum
                     "gpu0.graphicsOffsetKHz=50000\n"  // fits
                     "gpu0.coolerPolicy0=7\n"          // no such policy
                     "gpu3.powerTarget=90000\n"        // no such GPU
                     "garbage\n");
    LoadedCard card(folder);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(card.Initialize(), driver::kOk);
    std::string notes = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(notes, HasSubstr("dropped \"gpu0.powerTarget=200000\""));
    EXPECT_THAT(notes, HasSubstr("dropped \"gpu0.coolerPolicy0=7\""));
    EXPECT_THAT(notes, HasSubstr("dropped \"garbage\""));

    driver::PhysicalGpuHandle gpu = card.Gpu();
    EXPECT_EQ(PowerTarget(card, gpu), 100000u);
    EXPECT_EQ(Pstates(card, gpu).pstates[0].clocks[0].freqDeltaKHz, 50000);
    EXPECT_EQ(Coolers(card, gpu).coolers[0].currentLevel, 53u);  // still on the driver's curve
}

TEST(CardDescription, AnUnusableDescriptionFailsTheInitialisationWithAClearMessage) {
    struct Case {
        const char* name;
        const char* xml;  // null: no description at all
        const char* message;
    };
    // A million nested elements: read without recursion on the depth, refused like any unknown element.
    std::string deep;
    for (int depth = 0; depth < 1000000; ++depth) deep += "<Deep>";
    for (int depth = 0; depth < 1000000; ++depth) deep += "</Deep>";
    deep = "<SimulatedCards><Gpu>" + deep + "</Gpu></SimulatedCards>";
    const Case cases[] = {
        {"missing", nullptr, "simgpu.xml"},
        {"nested a million deep", deep.c_str(), "unknown element \"Deep\""},
        {"not XML", "<SimulatedCards><Gpu>", "simgpu.xml"},
        {"no GPU", "<SimulatedCards/>", "1 to 64 Gpu elements"},
        {"misspelt attribute", "<SimulatedCards><Gpu><Coolers cout=\"2\"/></Gpu></SimulatedCards>",
         "unknown attribute \"cout\""},
        {"unknown element", "<SimulatedCards><Gpu><Fan/></Gpu></SimulatedCards>", "unknown element \"Fan\""},
        {"not a number", "<SimulatedCards><Gpu><Memory sizeMB=\"4G\"/></Gpu></SimulatedCards>",
         "\"sizeMB\" must be"},
        {"out of range", "<SimulatedCards><Gpu><Coolers count=\"21\"/></Gpu></SimulatedCards>",
         "\"count\" must be"},
        {"limits out of order",
         "<SimulatedCards><Gpu><Power minimum=\"120000\" maximum=\"110000\"/></Gpu></SimulatedCards>",
         "must rise"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.name);
        SimulatedCardFolder folder;
        if (broken.xml) {
            folder.WriteDescription(broken.xml);
        } else {
            std::filesystem::remove(folder.File("simgpu.xml"));
        }
        LoadedCard card(folder);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(card.Initialize(), driver::kError);
        std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(message, HasSubstr("simgpu: cannot initialise"));
        EXPECT_THAT(message, HasSubstr(broken.message));
        EXPECT_EQ(card.Gpu(), nullptr);
        auto info = Versioned<driver::ChipsetInfo>(driver::kChipsetInfoV4);
        EXPECT_EQ(card.Call<driver::GetChipsetInfoFn>(driver::kIdGetChipsetInfo, &info), driver::kError);
    }
}
