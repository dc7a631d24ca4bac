#include <gtest/gtest.h>

#include <limits>

#include "FixedLocalTime.h"
#include "Zentrovia/monitor/TickTimeTexts.h"
#include "platform/Clock.h"

namespace {

class TickTimeTextsTest : public ::testing::Test {
protected:
    void SetUp() override { PinClockToFixedTime(); }
    void TearDown() override { platform::SetClockSource({}); }
};

TEST_F(TickTimeTextsTest, TextsHaveNoLeadingZerosAndComeFromTheClock) {
    const TickTimeTexts texts = CurrentTickTimes();
    EXPECT_EQ(texts.graphTime, "9:5:7");
    EXPECT_EQ(texts.dateTime, "2013-5-6 9:5:7");
}

TEST_F(TickTimeTextsTest, FailedConversionGivesZeroDateAndMinusOneTime) {
    const TickTimeTexts texts = FormatTickTimes(std::nullopt);
    EXPECT_EQ(texts.graphTime, "-1:-1:-1");
    EXPECT_EQ(texts.dateTime, "0-0-0 -1:-1:-1");
    EXPECT_FALSE(platform::LocalTimeOf(std::numeric_limits<std::time_t>::max()).has_value());
}

}  // namespace
