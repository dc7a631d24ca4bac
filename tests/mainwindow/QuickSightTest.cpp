#include <gtest/gtest.h>

#include "Zentrovia/mainwindow/QuickSight.h"
#include "tests/support/CardSession.h"

namespace {

// Pinned readings: loaded (boost clock, loaded voltage), 50 % GPU load.
const std::string kCard = R"(<SimulatedCards><Gpu>
  <GraphicsClock boostKHz="1216000"/>
  <MemoryClock baseKHz="1752500"/>
  <Voltage baseMicrovolts="1062500"/>
  <Frozen temperatureC="55" gpu="50" memory="30"/>
</Gpu>%FAILURES%</SimulatedCards>)";

class QuickSightTest : public ::testing::Test {
protected:
    void Connect(const std::string& failures = "") {
        std::string description = kCard;
        description.replace(description.find("%FAILURES%"), 10, failures);
        card.emplace("default.xml", description);
        ASSERT_TRUE(card->Connect());
    }

    std::optional<CardSession> card;
};

TEST(QuickSightRangeTest, EachSelectorHasItsScale) {
    const std::optional<int> expected[] = {4000, 4000, 100, 100, 100, 2500};
    for (int selector = 0; selector < 6; ++selector)
        EXPECT_EQ(QuickSightMaximum(selector), expected[selector]);
    EXPECT_EQ(QuickSightMaximum(-1), std::nullopt);
    EXPECT_EQ(QuickSightMaximum(6), std::nullopt);
}

TEST_F(QuickSightTest, ReadsTheSelectedValueInItsUnit) {
    Connect();
    SetFanLevel(64);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuClock), 1216);
    EXPECT_EQ(ReadQuickSight(kQuickSightMemoryClock), 1752);
    EXPECT_EQ(ReadQuickSight(kQuickSightFanSpeed), 64);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuLoad), 50);
    EXPECT_EQ(ReadQuickSight(kQuickSightPowerTarget), 100);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuVoltage), 1062);  // 1 062 500 microvolts, remainder dropped
    EXPECT_EQ(ReadQuickSight(6), std::nullopt);
    EXPECT_EQ(ReadQuickSight(-1), std::nullopt);
}

TEST_F(QuickSightTest, FailedReadingsShowZero) {
    Connect(R"(<Failure id="0xC16C7E2C" status="-1"/><Failure id="0x70916171" status="-1"/>)"
            R"(<Failure id="0xDCB616C3" status="-1"/>)");
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuVoltage), 0);
    EXPECT_EQ(ReadQuickSight(kQuickSightPowerTarget), 0);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuClock), 0);
    EXPECT_EQ(ReadQuickSight(kQuickSightGpuLoad), 50);  // untouched readings still work
}

}  // namespace
