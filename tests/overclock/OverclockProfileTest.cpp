#include <gtest/gtest.h>

#include "Zentrovia/overclock/VoltageSettings.h"
#include "core/SettingsAccess.h"
#include "tests/overclock/OverclockTestSupport.h"

namespace {

class ProfileTest : public OverclockTest {
protected:
    void SetUp() override { Open(); }

    std::string Stored(const std::string& slot, const std::string& attribute) const {
        SettingsAccess access;
        std::string value;
        EXPECT_TRUE(access.OpenSettings(SettingsFile()));
        EXPECT_TRUE(access.ReadSettingAttribute("/Zentrovia/ClockSetDlg/" + slot, attribute, value))
            << attribute;
        return value;
    }
    void Store(const std::string& slot, const std::string& attribute, const std::string& value) const {
        SettingsAccess access;
        ASSERT_TRUE(access.OpenSettings(SettingsFile()));
        ASSERT_TRUE(access.WriteSettingAttribute("/Zentrovia/ClockSetDlg/" + slot, attribute, value));
        ASSERT_TRUE(access.SaveSettings());
    }
    void MoveSliders(float gpu, float memory, float fanLevel, float power, float temperature) {
        controls.gpuClock.SetValue(gpu);
        controls.memoryClock.SetValue(memory);
        controls.fan.SetValue(fanLevel);
        controls.powerTarget.SetValue(power);
        controls.temperatureTarget.SetValue(temperature);
    }
    std::vector<float> SliderValues() const {
        return {controls.gpuClock.value, controls.memoryClock.value, controls.fan.value,
                controls.powerTarget.value, controls.temperatureTarget.value};
    }
};

// Saved while the voltage window is closed, the profile keeps the voltages stored earlier; loaded again, it
// moves every slider back and chooses manual fan mode, with nothing sent to the card.
TEST_F(ProfileTest, SavedSlidersComeBackThroughTheFileAndEarlierVoltagesStay) {
    Store("Two", "GPUVoltageMax", "25");
    Store("Two", "GPUVoltageMin", "900");
    MoveSliders(1200.7f, 1900, 55, 90, 80);

    settings->SaveProfile(2);

    const std::pair<const char*, const char*> expected[] = {
        {"GPUClock", "1200"}, {"MemoryClock", "1900"}, {"FanSpeed", "55"},      {"TDP", "90"},
        {"GPUTemp", "80"},    {"GPUVoltageMax", "25"}, {"GPUVoltageMin", "900"}};
    for (auto [attribute, value] : expected) EXPECT_EQ(Stored("Two", attribute), value) << attribute;
    EXPECT_EQ(Stored("One", "GPUClock"), "0");

    MoveSliders(1100, 1700, 40, 70, 70);
    ClearJournal();
    settings->ChooseProfile(2);
    EXPECT_EQ(SliderValues(), (std::vector<float>{1200, 1900, 55, 90, 80}));
    EXPECT_TRUE(controls.FanModeButton(FanMode::Manual).isChecked);
    EXPECT_FALSE(controls.FanModeButton(FanMode::Automatic).isChecked);
    EXPECT_TRUE(Journal().empty());
}

// 0, a missing attribute and text that is no number all mean "not stored": that slider keeps its value.
// Manual fan mode is chosen all the same, so the next Apply sends the fan slider as a fixed level.
TEST_F(ProfileTest, ValuesThatReadAsZeroAreNotStored) {
    std::string file = folder.Read("Zentrovia.xml");
    const std::string shipped =
        R"(<Two GPUClock="0" MemoryClock="0" FanSpeed="0" TDP="0" GPUTemp="0" GPUVoltageMax="0" GPUVoltageMin="0"/>)";
    const size_t at = file.find(shipped);
    ASSERT_NE(at, std::string::npos);
    file.replace(at, shipped.size(), R"(<Two GPUClock="0" MemoryClock="abc" TDP="95" GPUTemp=" 78x"/>)");
    folder.Write("Zentrovia.xml", file);
    MoveSliders(1150, 1800, 45, 100, 83);

    settings->ChooseProfile(2);

    EXPECT_EQ(SliderValues(), (std::vector<float>{1150, 1800, 45, 95, 78}));
    EXPECT_TRUE(controls.FanModeButton(FanMode::Manual).isChecked);

    ClearJournal();
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Sets("SetCoolerLevels").back(), "SetCoolerLevels 0 0 cooler=7 level=45 policy=1");
}

TEST_F(ProfileTest, AProfileThatCannotBeReadLeavesEverySliderAlone) {
    MoveSliders(1150, 1800, 45, 100, 83);
    Store("Three", "GPUClock", "1300");
    const std::vector<float> before = SliderValues();
    for (const char* broken : {"<Zentrovia><ClockSetDlg/></Zentrovia>", "<Zentrovia>", ""}) {
        const std::string kept = folder.Read("Zentrovia.xml");
        folder.Write("Zentrovia.xml", broken);
        settings->LoadProfile(3);
        EXPECT_EQ(SliderValues(), before) << broken;
        folder.Write("Zentrovia.xml", kept);
    }
    // A save that cannot read the file leaves it as it was.
    folder.Write("Zentrovia.xml", "<Zentrovia>");
    settings->SaveProfile(1);
    EXPECT_EQ(folder.Read("Zentrovia.xml"), "<Zentrovia>");
}

// While the voltage window is open its two sliders are stored and loaded too, and a stored over-voltage
// switches it on.
TEST_F(ProfileTest, WithTheVoltageWindowOpenTheVoltagesAreStoredAndLoaded) {
    VoltageControls voltageControls;
    VoltageSettings voltage(voltageControls, settings->Applied());
    voltage.Initialise();
    settings->SetVoltageWindow(&voltage);
    voltageControls.minimumVoltage.SetValue(1137.5f);
    voltageControls.overVoltage.SetValue(37.5f);

    settings->SaveProfile(1);
    EXPECT_EQ(Stored("One", "GPUVoltageMax"), "37");
    EXPECT_EQ(Stored("One", "GPUVoltageMin"), "1137");

    voltageControls.minimumVoltage.SetValue(1162);
    voltageControls.overVoltage.SetValue(0);
    ASSERT_TRUE(voltage.Controls().overVoltageOff.isChecked);
    settings->ChooseProfile(1);
    EXPECT_EQ(voltageControls.minimumVoltage.value, 1137);
    EXPECT_EQ(voltageControls.overVoltage.value, 37);
    EXPECT_TRUE(voltage.OverVoltageOn());
}

}  // namespace
