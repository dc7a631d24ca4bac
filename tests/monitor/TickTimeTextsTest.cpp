#include <gtest/gtest.h>

#include <cstdlib>

#include "Zentrovia/monitor/TickTimeTexts.h"
#include "platform/Clock.h"

namespace {

class TickTimeTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override { platform::SetClockSource({}); }
};

TEST_F(TickTimeTextsTest, TextsHaveNoLeadingZerosAndComeFromTheClock) {
    std::tm when{};
    when.tm_year = 2013 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 6;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const std::time_t fixed = timegm(&when);
    platform::SetClockSource([fixed] { return fixed; });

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
