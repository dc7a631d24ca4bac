#include <gtest/gtest.h>

#include <ostream>

#include "Zentrovia/fan/FanCurvePlot.h"

using platform::WindowRect;

namespace {

// Points 10 degrees apart, rising.
const FanCurve kCurve{{{{20, 10}, {30, 20}, {40, 30}, {50, 40}, {60, 50}, {70, 60}, {80, 70}, {90, 80}}}, 0};

// A 300 x 200 plot, as in a control of 345 x 270 pixels.
FanCurvePlot PlotOf(const FanCurve& curve = kCurve) {
    FanCurvePlot plot;
    plot.SetCurve(FanCurvePlot::PlotRectFor({0, 0, 345, 270}), curve);
    return plot;
}

TEST(FanCurvePlotTest, PlotSitsInsideTheLabelMargins) {
    EXPECT_EQ(FanCurvePlot::PlotRectFor({0, 0, 345, 270}), (WindowRect{23, 30, 323, 230}));
}

TEST(FanCurvePlotTest, EveryTemperatureAndSpeedSurvivesTheRoundTrip) {
    for (const WindowRect plotRect : {WindowRect{0, 0, 100, 100}, WindowRect{23, 30, 323, 230},
                                      WindowRect{5, 7, 158, 111}, WindowRect{23, 30, 389, 371}}) {
        FanCurvePlot plot;
        plot.SetCurve(plotRect, {});
        for (int value = 0; value <= 100; ++value) {
            EXPECT_EQ(plot.TemperatureAt(plot.PixelX(value)), value)
                << "temperature on a plot " << plotRect.Width() << " wide";
            EXPECT_EQ(plot.SpeedAt(plot.PixelY(value)), value)
                << "speed on a plot " << plotRect.Height() << " high";
        }
    }
}

TEST(FanCurvePlotTest, AnUntouchedCurveReadsBackAsGiven) {
    const FanCurve uneven{{{{0, 0}, {33, 17}, {33, 67}, {51, 68}, {77, 71}, {78, 99}, {99, 99}, {100, 100}}},
                          0};
    EXPECT_EQ(PlotOf(uneven).GetCurve().points, uneven.points);
}

TEST(FanCurvePlotTest, HalfPixelsRoundUp) {
    FanCurvePlot plot;
    plot.SetCurve({0, 0, 10, 10}, {});
    EXPECT_EQ(plot.PixelX(15), 2);  // 1.5 pixels
    EXPECT_EQ(plot.PixelY(15), 8);
    EXPECT_EQ(plot.TemperatureAt(1), 10);
}

TEST(FanCurvePlotTest, ACollapsedPlotReadsZeroInsteadOfDividingByZero) {
    FanCurvePlot plot;
    plot.SetCurve({10, 10, 10, 10}, kCurve);
    EXPECT_EQ(plot.GetCurve().points, FanCurve{}.points);
}

struct DragCase {
    const char* what;
    int point;  // 0-based
    int x, y;   // cursor, pixels of the control
    FanCurvePoint expected;
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.what; }

class FanCurveDragTest : public ::testing::TestWithParam<DragCase> {};

// Point centres: temperature t at x = 23 + 3t, speed s at y = 230 - 2s.
TEST_P(FanCurveDragTest, KeepsThePointWithinItsLimits) {
    const DragCase& c = GetParam();
    FanCurvePlot plot = PlotOf();
    plot.DragTo(c.point, c.x, c.y);
    const FanCurvePoint moved = plot.ValueOf(c.point);
    EXPECT_EQ(moved.temperature, c.expected.temperature) << c.what;
    EXPECT_EQ(moved.fanSpeed, c.expected.fanSpeed) << c.what;
    for (int i = 0; i < FanCurvePlot::kPointCount; ++i) {
        if (i != c.point) {
            EXPECT_EQ(plot.ValueOf(i).temperature, kCurve.points[i].temperature) << c.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FanCurveDragTest,
    ::testing::Values(DragCase{"freely between neighbours", 2, 23 + 3 * 45, 230 - 2 * 35, {45, 35}},
                      DragCase{"stops at the next point", 2, 23 + 3 * 70, 230 - 2 * 30, {50, 30}},
                      DragCase{"stops at the previous point", 2, 23 + 3 * 5, 230 - 2 * 30, {30, 30}},
                      DragCase{"first point left of the plot", 0, 0, 230 - 2 * 10, {0, 10}},
                      DragCase{"first point inside the snap margin", 0, 25, 230 - 2 * 10, {0, 10}},
                      DragCase{"last point right of the margin", 7, 323 + 4, 230 - 2 * 80, {100, 80}},
                      DragCase{"last point inside the margin", 7, 323 + 3, 230 - 2 * 80, {101, 80}},
                      DragCase{"above the plot", 4, 23 + 3 * 60, 0, {60, 100}},
                      DragCase{"within 3 pixels of the top", 4, 23 + 3 * 60, 32, {60, 100}},
                      DragCase{"below the plot", 4, 23 + 3 * 60, 400, {60, 0}},
                      DragCase{"within 3 pixels of the bottom", 4, 23 + 3 * 60, 228, {60, 0}}));

TEST(FanCurvePlotTest, ADraggedPointCanShareItsNeighboursTemperatureButNotPassIt) {
    FanCurvePlot plot = PlotOf();
    plot.DragTo(2, 23 + 3 * 90, 100);
    plot.DragTo(3, 23 + 3 * 90, 100);  // the fourth point stays ahead of the third
    EXPECT_EQ(plot.ValueOf(2).temperature, 50);
    EXPECT_EQ(plot.ValueOf(3).temperature, 60);
}

TEST(FanCurvePlotTest, PressesHitTheFirstSquareThatHoldsThem) {
    const FanCurve shared{{{{20, 10}, {20, 10}, {40, 30}, {50, 40}, {60, 50}, {70, 60}, {80, 70}, {90, 80}}},
                          0};
    const FanCurvePlot plot = PlotOf(shared);
    const PlotPoint first = plot.centres()[0];
    EXPECT_EQ(plot.PointAt(first.x, first.y), 0);
    EXPECT_EQ(plot.PointAt(first.x - 3, first.y - 3), 0);  // left and top edges are inside
    EXPECT_EQ(plot.PointAt(first.x + 3, first.y), std::nullopt);
    EXPECT_EQ(plot.PointAt(0, 0), std::nullopt);
}

TEST(FanCurvePlotTest, TheStaircaseHoldsEachSpeedUntilTheNextTemperature) {
    const FanCurvePlot plot = PlotOf();
    const auto line = plot.BuildLinePoints();
    EXPECT_EQ(line.front(), (PlotPoint{23, plot.centres()[0].y}));
    EXPECT_EQ(line.back(), (PlotPoint{323, plot.centres()[7].y}));
    const auto steps = FanCurvePlot::BuildStepPoints(line);
    EXPECT_EQ(steps[1], plot.centres()[0]);
    for (int i = 1; i < FanCurvePlot::kPointCount; ++i) {
        EXPECT_EQ(steps[2 * i], (PlotPoint{plot.centres()[i].x, plot.centres()[i - 1].y}));
        EXPECT_EQ(steps[2 * i + 1], plot.centres()[i]);
    }
    EXPECT_EQ(steps.back(), line.back());
}

}  // namespace
