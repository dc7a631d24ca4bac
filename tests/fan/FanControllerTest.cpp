#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Zentrovia/fan/FanController.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

// Records every call as one line so a test can compare the whole sequence.
class RecordingFan : public FanTimer, public FanDevice {
public:
    void StartFanTimer(int periodMs) override { calls.push_back("start " + std::to_string(periodMs)); }
    void StopFanTimer() override { calls.push_back("stop"); }
    std::optional<int> ReadTemperature() override {
        calls.push_back("read");
        return temperature;
    }
    void SetLevel(int percent) override { calls.push_back("set " + std::to_string(percent)); }
    void RestoreDefault() override { calls.push_back("restore"); }

    std::optional<int> temperature = 60;
    std::vector<std::string> calls;
};

std::string SettingsWith(const std::string& updateTime, const std::string& blLine) {
    return "<Zentrovia><FanDlg><UpdateTime>" + updateTime +
           "</UpdateTime><FanMap OneX=\"30\" OneY=\"20\" TwoX=\"40\" TwoY=\"30\" ThreeX=\"50\" ThreeY=\"40\" "
           "FourX=\"60\" FourY=\"50\" FiveX=\"70\" FiveY=\"60\" SixX=\"80\" SixY=\"70\" SeverX=\"90\" "
           "SeverY=\"80\" EightX=\"100\" EightY=\"100\" blLine=\"" +
           blLine + "\"/></FanDlg></Zentrovia>";
}

class FanControllerTest : public ::testing::Test {
protected:
    FanControllerTest() { folder.Write("Zentrovia.xml", SettingsWith("2000", "0")); }

    SettingsTestFolder folder;
    RecordingFan fan;
    FanController controller{fan, fan, folder.File("Zentrovia.xml")};
};

using Calls = std::vector<std::string>;

TEST_F(FanControllerTest, TurningOnLoadsTheCurveAndEachTickSetsItsLevel) {
    controller.fanControlState = 1;
    controller.ApplyFanControl();
    EXPECT_TRUE(controller.fanTimerRunning());
    EXPECT_EQ(controller.fanUpdatePeriod(), 2000);
    EXPECT_EQ(controller.fanCurve().points[6].temperature, 90);  // the "Sever" point
    EXPECT_EQ(controller.fanCurve().points[6].fanSpeed, 80);

    controller.FanControlTick();
    fan.temperature = 99;
    controller.FanControlTick();
    EXPECT_EQ(fan.calls, (Calls{"start 2000", "read", "set 50", "read", "set 98"}));
}

TEST_F(FanControllerTest, TickWithFailedTemperatureReadSetsNothing) {
    controller.fanControlState = 1;
    controller.ApplyFanControl();
    fan.temperature.reset();
    controller.FanControlTick();
    EXPECT_EQ(fan.calls, (Calls{"start 2000", "read"}));
}

TEST_F(FanControllerTest, TurningOffStopsTheTimerAndHandsTheFanBackOnce) {
    controller.fanControlState = 1;
    controller.ApplyFanControl();
    controller.fanControlState = 0;
    controller.ApplyFanControl();
    controller.ApplyFanControl();
    controller.fanControlState = -1;
    controller.ApplyFanControl();
    EXPECT_FALSE(controller.fanTimerRunning());
    EXPECT_EQ(fan.calls, (Calls{"start 2000", "stop", "restore"}));
}

TEST_F(FanControllerTest, OffWithoutRunningTimerLeavesTheFanAlone) {
    controller.fanControlState = 0;
    controller.ApplyFanControl();
    EXPECT_TRUE(fan.calls.empty());
}

TEST_F(FanControllerTest, ApplyingAgainWhileOnRereadsCurveAndPeriod) {
    controller.fanControlState = 1;
    controller.ApplyFanControl();
    folder.Write("Zentrovia.xml", SettingsWith("500", "1"));
    controller.ApplyFanControl();
    EXPECT_EQ(controller.fanUpdatePeriod(), 500);
    EXPECT_EQ(controller.fanCurve().blLine, 1);
    controller.FanControlTick();  // step rule at 60 degrees
    EXPECT_EQ(fan.calls, (Calls{"start 2000", "start 500", "read", "set 50"}));
}

TEST_F(FanControllerTest, PeriodOutsideTheTimerRangeIsClampedButKeptAsStored) {
    for (auto [stored, timer] :
         {std::pair{"0", 100}, {"50", 100}, {"-3", 100}, {"99999", 60000}, {"abc", 100}}) {
        folder.Write("Zentrovia.xml", SettingsWith(stored, "0"));
        fan.calls.clear();
        controller.fanControlState = 1;
        controller.ApplyFanControl();
        EXPECT_EQ(fan.calls, (Calls{"start " + std::to_string(timer)})) << stored;
    }
    EXPECT_EQ(controller.fanUpdatePeriod(), 0);  // "abc" reads as 0
}

// A reread that fails part-way (here at the fourth point, or at the period) keeps driving the running timer
// from the whole old curve, not from the points read before the failure.
TEST_F(FanControllerTest, HalfReadCurveLeavesTheRunningCurveWhole) {
    controller.fanControlState = 1;
    controller.ApplyFanControl();
    std::string noFourth = SettingsWith("500", "1");
    noFourth.replace(noFourth.find("FourY=\"50\""), 10, "");
    std::string noPeriod = SettingsWith("500", "1");
    noPeriod.replace(noPeriod.find("<UpdateTime>500</UpdateTime>"), 28, "");
    for (const std::string& broken : {noFourth, noPeriod}) {
        std::string changed = broken;
        changed.replace(changed.find("OneY=\"20\""), 9, "OneY=\"99\"");
        folder.Write("Zentrovia.xml", changed);
        controller.ApplyFanControl();
        EXPECT_EQ(controller.fanCurve().points[0].fanSpeed, 20);
        EXPECT_EQ(controller.fanCurve().blLine, 0);
        EXPECT_EQ(controller.fanUpdatePeriod(), 2000);
        EXPECT_TRUE(controller.fanTimerRunning());
    }
    controller.FanControlTick();
    EXPECT_EQ(fan.calls, (Calls{"start 2000", "read", "set 50"}));
}

TEST_F(FanControllerTest, MissingFanMapDoesNotStartTheTimer) {
    folder.Write("Zentrovia.xml", "<Zentrovia><FanDlg><UpdateTime>1000</UpdateTime></FanDlg></Zentrovia>");
    controller.fanControlState = 1;
    controller.ApplyFanControl();
    EXPECT_FALSE(controller.fanTimerRunning());
    EXPECT_TRUE(fan.calls.empty());
}

}  // namespace
