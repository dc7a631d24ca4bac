#include <gtest/gtest.h>

#include "Zentrovia/monitor/WaveformHistory.h"

namespace {

constexpr int kMonitorGraphCapacity = 248 - 2;

TEST(WaveformHistoryTest, SamplesAreClampedToTheLimits) {
    WaveformHistory history(kMonitorGraphCapacity);
    EXPECT_EQ(history.AddSample(150, "a"), 100);
    EXPECT_EQ(history.Value(0), 100);
    EXPECT_EQ(history.MaxSeen(), 100);

    history.SetRange(1200, 300);
    EXPECT_EQ(history.AddSample(-20, "b"), 300);
    EXPECT_EQ(history.AddSample(1201, "c"), 1200);
    EXPECT_EQ(history.Value(0), 100);  // stored samples stay as they were under the old limits
}

TEST(WaveformHistoryTest, ScaledHeightPlacesValuesBetweenTheLimits) {
    WaveformHistory history(kMonitorGraphCapacity);
    history.SetRange(1200, 300);
    EXPECT_DOUBLE_EQ(*history.ScaledHeight(750), 0.5);
    EXPECT_DOUBLE_EQ(*history.ScaledHeight(300), 0.0);
    EXPECT_DOUBLE_EQ(*history.ScaledHeight(1200), 1.0);

    history.SetRange(2147483647, -2147483647 - 1);
    EXPECT_DOUBLE_EQ(*history.ScaledHeight(2147483647), 1.0);

    history.SetRange(50, 50);
    EXPECT_FALSE(history.ScaledHeight(50).has_value());
}

TEST(WaveformHistoryTest, HistoryIsBoundedByThePlotWidthAndDropsTheOldest) {
    WaveformHistory history(kMonitorGraphCapacity);
    history.SetRange(1000, 0);
    for (int i = 0; i < 300; ++i) history.AddSample(i, "t" + std::to_string(i));

    ASSERT_EQ(history.Count(), 246);
    EXPECT_EQ(history.Value(0), 54);
    EXPECT_EQ(history.Time(0), "t54");
    EXPECT_EQ(history.Value(245), 299);
    EXPECT_EQ(history.Time(245), "t299");
}

TEST(WaveformHistoryTest, FirstSampleOfAHistorySetsTheSeenMinimum) {
    WaveformHistory history(kMonitorGraphCapacity);
    history.AddSample(40, "a");
    EXPECT_EQ(history.MinSeen(), 40);
    EXPECT_EQ(history.MaxSeen(), 40);
    history.AddSample(60, "b");
    history.AddSample(45, "c");
    EXPECT_EQ(history.MinSeen(), 40);
    EXPECT_EQ(history.MaxSeen(), 60);

    history.ClearHistory();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.MaxSeen(), 60);
    history.AddSample(50, "new");
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Time(0), "new");
    EXPECT_EQ(history.MinSeen(), 50);
    EXPECT_EQ(history.MaxSeen(), 60);
}

TEST(WaveformHistoryTest, MaxSeenNeverFallsBelowZero) {
    WaveformHistory history(kMonitorGraphCapacity);
    history.SetRange(0, -100);
    history.AddSample(-30, "a");
    EXPECT_EQ(history.MaxSeen(), 0);
    EXPECT_EQ(history.MinSeen(), -30);
}

TEST(WaveformHistoryTest, ScrollOffsetWrapsAfterSeventeen) {
    WaveformHistory history(kMonitorGraphCapacity);
    std::vector<int> offsets;
    for (int i = 0; i < 20; ++i) {
        history.AddSample(i, "t");
        offsets.push_back(history.ScrollOffset());
    }
    EXPECT_EQ(offsets,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 1, 2}));
}

TEST(WaveformHistoryTest, CursorFindsTheSampleDrawnUnderIt) {
    const int right = 303;
    WaveformHistory history(kMonitorGraphCapacity);
    for (int i = 0; i < 5; ++i) history.AddSample(i, "t");
    EXPECT_FALSE(history.SampleIndexAt(right, right - 10).has_value());
    EXPECT_EQ(history.SampleIndexAt(right, right - 5), 0);

    for (int i = 5; i < 50; ++i) history.AddSample(i, "t");
    EXPECT_EQ(history.SampleIndexAt(right, right - 10), 40);
    EXPECT_EQ(history.SampleIndexAt(right, right - 1), 49);
    EXPECT_FALSE(history.SampleIndexAt(right, right).has_value());  // the right edge holds no sample
    EXPECT_FALSE(history.SampleIndexAt(right, right + 4).has_value());
}

}  // namespace
