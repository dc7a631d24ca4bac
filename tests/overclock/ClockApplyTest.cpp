#include <gtest/gtest.h>

#include "Zentrovia/overclock/VoltageSettings.h"
#include "core/SettingsAccess.h"
#include "tests/overclock/OverclockTestSupport.h"

namespace {

// A card description with one injected failure.
std::string CardFailing(const std::string& id, int status = -5) {
    return "<SimulatedCards><Gpu><Frozen temperatureC=\"55\" gpu=\"50\" memory=\"30\"/></Gpu><Failure id=\"" +
           id + "\" status=\"" + std::to_string(status) + "\"/></SimulatedCards>";
}

class ClockApplyTest : public OverclockTest {
protected:
    std::string AutoSystem() const {
        SettingsAccess access;
        std::string text;
        EXPECT_TRUE(access.OpenSettings(SettingsFile()));
        EXPECT_TRUE(access.ReadSettingText("/Zentrovia/FanDlg/AutoSystem", text));
        return text;
    }
    void SetAutoSystem(const std::string& text) const {
        SettingsAccess access;
        ASSERT_TRUE(access.OpenSettings(SettingsFile()));
        ASSERT_TRUE(access.WriteSettingText("/Zentrovia/FanDlg/AutoSystem", text));
        ASSERT_TRUE(access.SaveSettings());
    }
};

// Accepted offsets move the sliders to the card's new clock settings; an offset outside the card's range
// (+250 MHz at most for the GPU) is refused and the slider goes back to the last accepted value.
TEST_F(ClockApplyTest, AcceptedOffsetsMoveTheSlidersToTheCardsClocksAndRefusedOnesGoBack) {
    Open();
    const struct {
        int gpuOffset, memoryOffset;
        const char* gpuSet;
        const char* memorySet;
        int gpuShown, memoryShown;
    } cases[] = {
        {100, 200, "P0.clock0=100000", "P0.clock4=200000", kBaseGpuClock + 100, kBaseMemoryClock + 200},
        {0, 0, "P0.clock0=0", "P0.clock4=0", kBaseGpuClock, kBaseMemoryClock},  // unmoved from the card
        {400, -100, "P0.clock0=400000", "P0.clock4=-100000", kBaseGpuClock, kBaseMemoryClock - 100},
        {-150, -502, "P0.clock0=-150000", "P0.clock4=-502000", kBaseGpuClock - 150, kBaseMemoryClock - 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gpuOffset << " " << c.memoryOffset);
        controls.gpuClock.SetValue(static_cast<float>(kBaseGpuClock + c.gpuOffset));
        controls.memoryClock.SetValue(static_cast<float>(kBaseMemoryClock + c.memoryOffset));
        ClearJournal();
        ASSERT_TRUE(Apply());
        const std::vector<std::string> clockSets = Sets("SetPstates20");
        ASSERT_EQ(clockSets.size(), 2u);
        EXPECT_TRUE(clockSets[0].ends_with(c.gpuSet)) << clockSets[0];
        EXPECT_TRUE(clockSets[1].ends_with(c.memorySet)) << clockSets[1];
        EXPECT_EQ(controls.gpuClock.value, c.gpuShown);
        EXPECT_EQ(controls.memoryClock.value, c.memoryShown);
        EXPECT_EQ(settings->Applied().gpuClock, c.gpuShown);
        EXPECT_EQ(settings->Applied().memoryClock, c.memoryShown);
        EXPECT_EQ(CardClocks().first, c.gpuShown);
        EXPECT_EQ(CardClocks().second, c.memoryShown);
    }
    // Cancel after the refusal shows the same as before it.
    controls.gpuClock.SetValue(kBaseGpuClock + 500);
    settings->Cancel();
    EXPECT_EQ(controls.gpuClock.value, kBaseGpuClock - 150);
}

// The question comes first; anything but Yes leaves the card, the file and the sliders as they were.
TEST_F(ClockApplyTest, ApplyAnsweredNoChangesNothing) {
    Open();
    const std::string file = folder.Read("Zentrovia.xml");
    controls.gpuClock.SetValue(kBaseGpuClock + 100);
    controls.FanModeButton(FanMode::Manual).SetChecked(true);
    answer = platform::MessageAnswer::No;

    EXPECT_FALSE(Apply());

    EXPECT_EQ(boxes, std::vector<std::string>{"You sure you want to apply the settings?"});
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(folder.Read("Zentrovia.xml"), file);
    EXPECT_EQ(controls.gpuClock.value, kBaseGpuClock + 100);
    EXPECT_EQ(controls.save.showState, CControls::kHidden);
}

// Without the base clocks no offset can be worked out: none is sent and the sliders show the applied clocks.
TEST_F(ClockApplyTest, UnreadableBaseClocksSendNoOffset) {
    Open("frozen.xml", CardFailing("0xDCB616C3", -1));
    const AppliedValues loaded = settings->Applied();
    controls.gpuClock.SetValue(static_cast<float>(loaded.gpuClock + 100));
    controls.memoryClock.SetValue(static_cast<float>(loaded.memoryClock + 100));
    ASSERT_TRUE(Apply());
    EXPECT_TRUE(Sets("SetPstates20").empty());
    EXPECT_EQ(controls.gpuClock.value, loaded.gpuClock);
    EXPECT_EQ(controls.memoryClock.value, loaded.memoryClock);
}

// Every performance-state set refused: a zero offset still counts as accepted and shows the card's clock,
// while a moved slider goes back to the applied value.
TEST_F(ClockApplyTest, ZeroOffsetCountsAsAcceptedWhenTheCardRefusesIt) {
    Open("frozen.xml", CardFailing("0x0F4DAE6B"));
    controls.memoryClock.SetValue(kBaseMemoryClock + 100);
    ASSERT_TRUE(Apply());
    const std::vector<std::string> clockSets = Sets("SetPstates20");
    ASSERT_EQ(clockSets.size(), 2u);
    EXPECT_EQ(clockSets[0], "SetPstates20 0 -5 version=0x11C94");
    EXPECT_EQ(controls.gpuClock.value, kBaseGpuClock);
    EXPECT_EQ(controls.memoryClock.value, kBaseMemoryClock);
}

TEST_F(ClockApplyTest, RefusedPowerTargetGoesBackAndRefusedTemperatureStays) {
    Open("frozen.xml", CardFailing("0xAD95F5ED"));
    controls.link.isChecked = false;
    controls.powerTarget.SetValue(80);
    controls.temperatureTarget.SetValue(75);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Sets("SetPowerPolicies"), std::vector<std::string>{"SetPowerPolicies 0 -5"});
    EXPECT_EQ(controls.powerTarget.value, 100);
    EXPECT_EQ(settings->Applied().temperatureTarget, 75);

    Open("frozen.xml", CardFailing("0x34C0B13D"));
    controls.powerTarget.SetValue(80);
    controls.temperatureTarget.SetValue(75.6f);
    controls.temperatureFlagOn.SetChecked(true);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Sets("SetPowerPolicies"), std::vector<std::string>{"SetPowerPolicies 0 0 policy0=80000"});
    EXPECT_EQ(settings->Applied().powerTarget, 80);
    EXPECT_EQ(Sets("SetThermalPolicies"), std::vector<std::string>{"SetThermalPolicies 0 -5"});
    EXPECT_EQ(controls.temperatureTarget.value, 75.6f);
    EXPECT_EQ(settings->Applied().temperatureTarget, 83);
}

// Each fan mode: what reaches the cooler, the fan slider, the main window's curve control and the
// auto-enable setting.
TEST_F(ClockApplyTest, FanModeDecidesWhoDrivesTheFan) {
    Open();
    const struct {
        FanMode mode;
        const char* lastCoolerSet;
        int controlState;
        bool curveRunning;
        const char* autoSystem;
        bool sliderEnabled;
    } cases[] = {
        {FanMode::Manual, "SetCoolerLevels 0 0 cooler=7 level=72 policy=1", 0, false, "0", true},
        {FanMode::UserDefined, nullptr, 1, true, "1", false},
        {FanMode::Automatic, "SetCoolerLevels 0 0 cooler=7 level=30 policy=32", 0, false, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetAutoSystem("1");
        fan.autoEnableFan = true;
        controls.FanModeButton(c.mode).SetChecked(true);
        settings->ChooseFanMode(c.mode);
        controls.fan.SetValue(72);
        ClearJournal();
        ASSERT_TRUE(Apply());
        const std::vector<std::string> coolerSets = Sets("SetCoolerLevels");
        if (c.lastCoolerSet) {
            ASSERT_FALSE(coolerSets.empty());
            EXPECT_EQ(coolerSets.back(), c.lastCoolerSet);
        } else {
            EXPECT_TRUE(coolerSets.empty());
        }
        EXPECT_EQ(fan.fanControlState, c.controlState);
        EXPECT_EQ(timer.runningPeriod.has_value(), c.curveRunning);
        EXPECT_EQ(AutoSystem(), c.autoSystem);
        EXPECT_EQ(fan.autoEnableFan, c.autoSystem == std::string("1"));
        EXPECT_EQ(controls.fan.enabled, c.sliderEnabled);
    }
    EXPECT_EQ(controls.fan.value, 30) << "automatic shows the fan's minimum level";
    EXPECT_EQ(settings->Applied().fanLevel, 72) << "the last fixed level sent";
}

// The Save button and the slots appear after an Apply, so the settings just applied can be stored, and go
// once they are.
TEST_F(ClockApplyTest, SaveButtonsShowAfterApplyAndHideAfterASave) {
    Open();
    EXPECT_EQ(controls.save.showState, CControls::kHidden);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(controls.save.showState, CControls::kShown);
    for (const CButtonEx& slot : controls.saveSlots) EXPECT_EQ(slot.showState, CControls::kShown);
    settings->SaveProfile(3);
    EXPECT_EQ(controls.save.showState, CControls::kHidden);
    for (const CButtonEx& slot : controls.saveSlots) EXPECT_EQ(slot.showState, CControls::kHidden);
}

// Default puts the card back in a fixed order, without asking, and the sliders follow the card.
TEST_F(ClockApplyTest, DefaultResetsTheCardInOrder) {
    Open();
    VoltageControls voltageControls;
    VoltageSettings voltage(voltageControls, settings->Applied());
    voltage.Initialise();
    settings->SetVoltageWindow(&voltage);
    controls.gpuClock.SetValue(kBaseGpuClock + 100);
    controls.powerTarget.SetValue(90);
    controls.temperatureFlagOn.SetChecked(true);
    voltageControls.overVoltageOn.SetChecked(true);
    voltageControls.overVoltage.SetEnabled(true);
    voltageControls.overVoltage.SetValue(50);
    ASSERT_TRUE(Apply());
    fan.fanControlState = 1;
    fan.ApplyFanControl();
    ClearJournal();
    boxes.clear();

    settings->RestoreDefaults();

    const std::vector<std::string> expected = {
        "EnableOverclockedPstates 0 0 enable=1",
        "SetPstates20 0 0 version=0x11C94 P0.clock0=0",
        "SetPstates20 0 0 version=0x11C94 P0.clock4=0",
        "SetPowerPolicies 0 0 policy0=100000",
        "SetCoolerLevels 0 0 cooler=7 level=30 policy=32",
        "SetPstates20 0 0 version=0x11C94 P0.voltage0=0",
        "SetThermalPolicies 0 0 controller1=21248 controller1.flags=1",
        "SetPstates20 0 0 version=0x21CF8 overvoltage0=0",
        "SetThermalPolicies 0 0 controller1=21248 controller1.flags=0",
        "SetCoolerLevels 0 0 cooler=7 level=30 policy=32",
    };
    EXPECT_EQ(Journal(), expected);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(controls.gpuClock.value, kBaseGpuClock);
    EXPECT_EQ(controls.powerTarget.value, 100);
    EXPECT_EQ(controls.temperatureTarget.value, 83);
    EXPECT_TRUE(controls.temperatureFlagOff.isChecked);
    EXPECT_EQ(fan.fanControlState, 0);
    EXPECT_EQ(AutoSystem(), "0");
    EXPECT_TRUE(voltageControls.overVoltageOff.isChecked);
    EXPECT_FALSE(voltageControls.overVoltage.enabled);
    EXPECT_EQ(voltageControls.overVoltage.value, 0);
}

}  // namespace
