#include <gtest/gtest.h>

#include <ostream>

#include "Zentrovia/fan/FanCurve.h"

namespace {

FanCurve Curve(std::array<FanCurvePoint, 8> points, int blLine) { return FanCurve{points, blLine}; }

const std::array<FanCurvePoint, 8> kEvenPoints = {
    {{30, 20}, {40, 30}, {50, 40}, {60, 50}, {70, 60}, {80, 70}, {90, 80}, {100, 100}}};

struct SpeedCase {
    const char* what;
    FanCurve curve;
    int temperature;
    int expected;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.what; }

class ComputeFanSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ComputeFanSpeedTest, GivesTheCurvesLevel) {
    const SpeedCase& c = GetParam();
    EXPECT_EQ(ComputeFanSpeed(c.curve, c.temperature), c.expected) << c.what << " at " << c.temperature;
}

const FanCurve kLine = Curve(kEvenPoints, 0);
const FanCurve kStep = Curve(kEvenPoints, 1);
// Points 2 and 3 share 40 degrees: the vertical step wins over the segment leading to it.
const FanCurve kSharedSecondAndThird =
    Curve({{{30, 20}, {40, 30}, {40, 60}, {60, 70}, {70, 75}, {80, 80}, {90, 90}, {100, 100}}}, 0);
const FanCurve kSharedFirstAndSecond =
    Curve({{{40, 20}, {40, 50}, {50, 60}, {60, 70}, {70, 75}, {80, 80}, {90, 90}, {100, 100}}}, 0);
// Single-precision slope 50/30 makes exact integers come out just below and truncate one lower.
const FanCurve kRising =
    Curve({{{20, 10}, {40, 30}, {70, 80}, {80, 85}, {85, 90}, {90, 95}, {95, 98}, {100, 100}}}, 0);
const FanCurve kFalling =
    Curve({{{20, 10}, {40, 50}, {60, 80}, {80, 40}, {85, 90}, {90, 95}, {95, 98}, {100, 100}}}, 0);
const FanCurve kZeros{};

INSTANTIATE_TEST_SUITE_P(
    Rules, ComputeFanSpeedTest,
    ::testing::Values(SpeedCase{"line below", kLine, 0, 20}, SpeedCase{"line at first", kLine, 30, 20},
                      SpeedCase{"line", kLine, 31, 21}, SpeedCase{"line", kLine, 35, 25},
                      SpeedCase{"line", kLine, 40, 30}, SpeedCase{"line", kLine, 45, 35},
                      SpeedCase{"line last segment", kLine, 99, 98},
                      SpeedCase{"line at last", kLine, 100, 100}, SpeedCase{"line above", kLine, 101, 100},
                      SpeedCase{"step below", kStep, 0, 20}, SpeedCase{"step", kStep, 30, 20},
                      SpeedCase{"step", kStep, 35, 20}, SpeedCase{"step", kStep, 39, 20},
                      SpeedCase{"step reaches point", kStep, 40, 30}, SpeedCase{"step holds", kStep, 45, 30},
                      SpeedCase{"step", kStep, 99, 80}, SpeedCase{"step at last", kStep, 100, 100},
                      SpeedCase{"step above", kStep, 150, 100},
                      SpeedCase{"shared 2/3", kSharedSecondAndThird, 31, 60},
                      SpeedCase{"shared 2/3", kSharedSecondAndThird, 40, 60},
                      SpeedCase{"shared 2/3 next segment", kSharedSecondAndThird, 50, 65},
                      SpeedCase{"shared 1/2 below", kSharedFirstAndSecond, -10, 50},
                      SpeedCase{"shared 1/2", kSharedFirstAndSecond, 40, 50},
                      SpeedCase{"single precision", kRising, 55, 54},
                      SpeedCase{"single precision", kRising, 70, 79}, SpeedCase{"falling", kFalling, 70, 60},
                      SpeedCase{"falling", kFalling, 79, 42}, SpeedCase{"zeros", kZeros, 60, 0}));

}  // namespace
