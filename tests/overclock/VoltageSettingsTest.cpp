#include <gtest/gtest.h>

#include "Zentrovia/overclock/VoltageSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/overclock/OverclockTestSupport.h"

namespace {

// The default card: P0's core base voltage 1162 mV with deltas of -50..+50 mV, over-voltage 0..87.5 mV.
class VoltageSettingsTest : public OverclockTest {
protected:
    void OpenVoltage(const std::string& card = "frozen.xml", const std::string& state = {}) {
        Connect(card, {}, state);
        voltage.Initialise();
    }

    VoltageControls voltageControls;
    AppliedValues applied;
    VoltageSettings voltage{voltageControls, applied};
};

TEST_F(VoltageSettingsTest, OpensWithTheCardsVoltagesAndTheOverVoltageOff) {
    OpenVoltage();
    const CSuperSliders& minimum = voltageControls.minimumVoltage;
    const CSuperSliders& over = voltageControls.overVoltage;
    EXPECT_EQ(minimum.minimum, 50);
    EXPECT_EQ(minimum.maximum, 1212);
    EXPECT_EQ(minimum.value, 1162);
    EXPECT_EQ(over.minimum, 0);
    EXPECT_EQ(over.maximum, 87.5f);
    EXPECT_EQ(over.value, 0);
    EXPECT_EQ(applied.minVoltage, 1162);
    EXPECT_EQ(applied.maxVoltage, 0);
    EXPECT_TRUE(voltageControls.overVoltageOff.isChecked);
    EXPECT_FALSE(voltage.OverVoltageOn());
    EXPECT_FALSE(over.enabled);
    EXPECT_TRUE(minimum.enabled);
    EXPECT_TRUE(Journal().empty());
}

// A card already running with an over-voltage switches on without asking; a card whose table has no
// over-voltage entries leaves the slider disabled with off selected.
TEST_F(VoltageSettingsTest, OverVoltageStateComesFromTheCard) {
    OpenVoltage("frozen.xml", "gpu0.overVoltageDeltaMicrovolts=25000\n");
    EXPECT_TRUE(voltage.OverVoltageOn());
    EXPECT_TRUE(voltageControls.overVoltage.enabled);
    EXPECT_EQ(voltageControls.overVoltage.value, 25);
    EXPECT_EQ(applied.maxVoltage, 25);
    EXPECT_TRUE(boxes.empty());

    VoltageControls otherControls;
    VoltageSettings other(otherControls, applied);
    Connect("pstates-v1-only.xml");
    other.Initialise();
    EXPECT_TRUE(otherControls.overVoltageOff.isChecked);
    EXPECT_FALSE(otherControls.overVoltage.enabled);
}

TEST_F(VoltageSettingsTest, SwitchingOnAsksAndOnlyYesEnablesTheSlider) {
    OpenVoltage();
    const std::string warning =
        "Enabling this function may cause unpredictable damages to your graphics card. And they are not "
        "covered "
        "under any Vantorel product warranty and may not be covered by your graphics card or system "
        "manufacturer's warranty.";
    for (auto [reply, enabled] :
         {std::pair{platform::MessageAnswer::No, false}, std::pair{platform::MessageAnswer::Cancel, false},
          std::pair{platform::MessageAnswer::Yes, true}}) {
        boxes.clear();
        answer = reply;
        voltageControls.overVoltageOn.SetChecked(true);  // the click rule, before the command
        voltage.SwitchOn(nullptr);
        EXPECT_EQ(boxes, std::vector<std::string>{warning});
        EXPECT_EQ(voltage.OverVoltageOn(), enabled);
        EXPECT_EQ(voltageControls.overVoltageOff.isChecked, !enabled);
        EXPECT_EQ(voltageControls.overVoltage.enabled, enabled);
    }
    EXPECT_TRUE(Journal().empty()) << "switching on sends nothing";
}

TEST_F(VoltageSettingsTest, SwitchingOffSendsAZeroDeltaAtOnce) {
    OpenVoltage("frozen.xml", "gpu0.overVoltageDeltaMicrovolts=37500\n");
    voltageControls.overVoltageOff.SetChecked(true);
    voltage.SwitchOff();
    EXPECT_EQ(Journal(), std::vector<std::string>{"SetPstates20 0 0 version=0x21CF8 overvoltage0=0"});
    EXPECT_EQ(voltageControls.overVoltage.value, 0);
    EXPECT_FALSE(voltageControls.overVoltage.enabled);
    OverVoltageRange range{};
    ASSERT_TRUE(ReadOverVoltageRange(range));
    EXPECT_EQ(range.currentDeltaUV, 0);
}

// The arrows move both sliders by 12.5 mV; the number shown is the truncated value.
TEST_F(VoltageSettingsTest, ArrowsStepByTwelveAndAHalfMillivolts) {
    OpenVoltage();
    RecordingHost host;
    int top = 0;
    for (CSuperSliders* slider : {&voltageControls.minimumVoltage, &voltageControls.overVoltage}) {
        slider->CreateIn(&host, 2000, true, 0, top, 274, top + 40, QString(), QString());
        top += 100;
        slider->SetEnabled(true);
        const float start = slider->value;
        auto click = [&](const CControls& arrow) { host.Click(arrow.rect.left + 2, arrow.rect.top + 2); };
        click(slider->rightArrow);
        EXPECT_EQ(slider->value, start + 12.5f);
        click(slider->leftArrow);
        click(slider->leftArrow);
        EXPECT_EQ(slider->value, std::max(slider->minimum, start - 12.5f));
    }
    EXPECT_EQ(voltageControls.minimumVoltage.valueLabel.captionText, "1149");
}

// Apply with the window open: an over-voltage the card takes becomes the applied value, a refused one goes
// back to it.
TEST_F(VoltageSettingsTest, ApplyKeepsAcceptedOverVoltagesAndRestoresRefusedOnes) {
    OpenVoltage();
    voltageControls.overVoltageOn.SetChecked(true);
    voltageControls.overVoltage.SetValue(50);
    voltage.Apply();
    EXPECT_EQ(applied.maxVoltage, 50);
    ASSERT_FALSE(Sets("SetPstates20").empty());
    EXPECT_EQ(Sets("SetPstates20").back(), "SetPstates20 0 0 version=0x21CF8 overvoltage0=50000");

    // The card takes no over-voltage any more: the slider shows the applied 50 mV again.
    Connect("frozen.xml",
            R"(<SimulatedCards><Gpu><Voltage maxOverMicrovolts="25000"/></Gpu></SimulatedCards>)");
    voltageControls.overVoltage.maximum = 87.5f;
    voltageControls.overVoltage.SetValue(75);
    voltage.Apply();
    EXPECT_EQ(Sets("SetPstates20").back(), "SetPstates20 0 -5 version=0x21CF8 overvoltage0=75000");
    EXPECT_EQ(voltageControls.overVoltage.value, 50);
    EXPECT_EQ(applied.maxVoltage, 50);

    // Without the switch on, only the minimum voltage goes.
    ClearJournal();
    voltageControls.overVoltageOff.SetChecked(true);
    voltage.Apply();
    for (const std::string& set : Sets("SetPstates20")) EXPECT_EQ(set.find("overvoltage"), std::string::npos);
}

}  // namespace
