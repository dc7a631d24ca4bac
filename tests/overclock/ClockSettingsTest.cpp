#include <gtest/gtest.h>

#include "core/SettingsAccess.h"
#include "tests/overclock/OverclockTestSupport.h"

namespace {

struct Range {
    float minimum, maximum, value;
    bool operator==(const Range&) const = default;
};
Range RangeOf(const CSuperSliders& slider) { return {slider.minimum, slider.maximum, slider.value}; }
std::ostream& operator<<(std::ostream& out, const Range& r) {
    return out << "[" << r.minimum << ", " << r.maximum << "] " << r.value;
}

using ClockSettingsTest = OverclockTest;

TEST_F(ClockSettingsTest, CardStateFillsEverySliderAroundTheCardsSettings) {
    // An earlier run left +50 MHz on the graphics clock, the fan at 64 % and a 95 % power target.
    Connect("frozen.xml", {},
            "gpu0.graphicsOffsetKHz=50000\ngpu0.coolerLevel0=64\ngpu0.coolerPolicy0=1\ngpu0.coolerLevel1=64\n"
            "gpu0.coolerPolicy1=1\ngpu0.powerTarget=95000\n");
    ClockSettings clock(controls, fan, SettingsFile());
    clock.LoadCardState(true);

    const int gpu = kBaseGpuClock + 50;
    EXPECT_EQ(RangeOf(controls.gpuClock), (Range{gpu - 502.0f, gpu + 928.0f, float(gpu)}));
    EXPECT_EQ(RangeOf(controls.memoryClock),
              (Range{kBaseMemoryClock - 502.0f, kBaseMemoryClock + 1000.0f, float(kBaseMemoryClock)}));
    EXPECT_EQ(RangeOf(controls.fan), (Range{30, 100, 64}));
    EXPECT_EQ(RangeOf(controls.powerTarget), (Range{50, 110, 95}));
    EXPECT_EQ(RangeOf(controls.temperatureTarget), (Range{60, 91, 83}));
    const AppliedValues& applied = clock.Applied();
    EXPECT_EQ(applied.gpuClock, gpu);
    EXPECT_EQ(applied.memoryClock, kBaseMemoryClock);
    EXPECT_EQ(applied.fanLevel, 30);  // the minimum, which Cancel shows
    EXPECT_EQ(applied.powerTarget, 95);
    EXPECT_EQ(applied.temperatureTarget, 83);
    EXPECT_TRUE(controls.temperatureFlagOff.isChecked);
    EXPECT_TRUE(controls.FanModeButton(FanMode::Automatic).isChecked);
    EXPECT_FALSE(controls.fan.enabled);
    EXPECT_TRUE(controls.powerTarget.enabled);
    EXPECT_TRUE(controls.LinkOn());

    // Default's form shows the fan's minimum level.
    clock.LoadCardState(false);
    EXPECT_EQ(controls.fan.value, 30);
}

TEST_F(ClockSettingsTest, WithoutPowerPoliciesThePowerSliderIsDisabledAndApplySkipsIt) {
    Open("no-power-policies.xml");
    EXPECT_FALSE(controls.powerTarget.enabled);
    EXPECT_EQ(settings->Applied().powerTarget, 0);
    ASSERT_TRUE(Apply());
    EXPECT_TRUE(Sets("SetPowerPolicies").empty());
    EXPECT_FALSE(Sets("SetPstates20").empty());
}

// Curve control as the main window has decided it, or, before that, as the settings file says.
TEST_F(ClockSettingsTest, FanControlIsOnByTheMainWindowOrElseByTheFile) {
    Connect("frozen.xml");
    ClockSettings clock(controls, fan, SettingsFile());
    const struct {
        int state;
        const char* enableFan;  // nullptr: no settings file
        bool enabled;
    } cases[] = {{-1, "0", false}, {-1, "1", true}, {-1, "", true},      {-1, "00", true},
                 {0, "1", false},  {1, "0", true},  {-1, nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << (c.enableFan ? c.enableFan : "no file"));
        if (c.enableFan) {
            std::filesystem::copy_file(SHIPPED_SETTINGS, SettingsFile(),
                                       std::filesystem::copy_options::overwrite_existing);
            SettingsAccess access;
            ASSERT_TRUE(access.OpenSettings(SettingsFile()));
            ASSERT_TRUE(access.WriteSettingText("/Zentrovia/FanDlg/EnableFan", c.enableFan));
            ASSERT_TRUE(access.SaveSettings());
        } else {
            std::filesystem::remove(SettingsFile());
        }
        fan.fanControlState = c.state;
        EXPECT_EQ(clock.IsFanControlEnabled(), c.enabled);
        clock.LoadCardState(true);
        EXPECT_EQ(controls.FanModeButton(FanMode::UserDefined).isChecked, c.enabled);
        EXPECT_EQ(controls.FanModeButton(FanMode::Automatic).isChecked, !c.enabled);
        EXPECT_FALSE(controls.fan.enabled);
    }
}

TEST_F(ClockSettingsTest, OnlyManualFanModeLetsTheFanSliderMove) {
    Open();
    for (FanMode mode : {FanMode::Manual, FanMode::Automatic, FanMode::Manual, FanMode::UserDefined}) {
        settings->ChooseFanMode(mode);
        EXPECT_EQ(controls.fan.enabled, mode == FanMode::Manual);
    }
}

// The power policy runs 50..100..110 % and the thermal policy 60..83..91 degrees.
TEST_F(ClockSettingsTest, LinkedTargetsFollowEachOtherOnlyWhileTheLinkIsOn) {
    Open();
    controls.powerTarget.SetValue(110);
    settings->OnPowerChanged();
    EXPECT_EQ(controls.temperatureTarget.value, 91);
    controls.powerTarget.SetValue(50);
    settings->OnPowerChanged();
    EXPECT_EQ(controls.temperatureTarget.value, 60);

    // The temperature side: from the lower half of the power line, 83 degrees gives the default power.
    controls.temperatureTarget.SetValue(83);
    settings->OnTemperatureChanged();
    EXPECT_EQ(controls.powerTarget.value, 100);

    controls.link.isChecked = false;
    controls.powerTarget.SetValue(110);
    settings->OnPowerChanged();
    EXPECT_EQ(controls.temperatureTarget.value, 83);
    controls.temperatureTarget.SetValue(60);
    settings->OnTemperatureChanged();
    EXPECT_EQ(controls.powerTarget.value, 110);

    // Switching the link on again brings the temperature to the power target.
    controls.link.isChecked = true;
    settings->OnLinkToggled();
    EXPECT_EQ(controls.temperatureTarget.value, 91);
    EXPECT_TRUE(Journal().empty()) << "nothing goes to the card before Apply";
}

TEST_F(ClockSettingsTest, CancelPutsTheAppliedValuesBackWithoutTouchingTheCard) {
    Open();
    controls.gpuClock.SetValue(1300);
    controls.memoryClock.SetValue(2000);
    controls.fan.SetValue(80);
    controls.powerTarget.SetValue(60);
    controls.temperatureTarget.SetValue(70);
    settings->Cancel();
    EXPECT_EQ(controls.gpuClock.value, kBaseGpuClock);
    EXPECT_EQ(controls.memoryClock.value, kBaseMemoryClock);
    EXPECT_EQ(controls.fan.value, 30);
    EXPECT_EQ(controls.powerTarget.value, 100);
    EXPECT_EQ(controls.temperatureTarget.value, 83);
    EXPECT_TRUE(Journal().empty());
}

// The Save button keeps the profile that was chosen, and chooses One when none was.
TEST_F(ClockSettingsTest, SaveKeepsTheChosenProfileOrChoosesOne) {
    Open();
    settings->KeepProfileChoice();
    EXPECT_TRUE(controls.profiles[0].isChecked);
    controls.profiles[2].SetChecked(true);
    settings->KeepProfileChoice();
    EXPECT_FALSE(controls.profiles[0].isChecked);
    EXPECT_FALSE(controls.profiles[1].isChecked);
    EXPECT_TRUE(controls.profiles[2].isChecked);
}

}  // namespace
