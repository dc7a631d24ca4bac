#include <gtest/gtest.h>

#include "Zentrovia/controls/ScreenFit.h"

namespace {

struct FitCase {
    const char* name;
    QRect wanted;
    QRect area;
    QPoint expected;
};

// The placements the owned windows ask for beside a centred main window, at the screen sizes users have.
TEST(ScreenFitTest, AWindowKeepsItsPlaceWhereItFitsAndOtherwiseMovesTheLeastDistance) {
    const std::vector<FitCase> cases = {
        {"inside stays", {100, 100, 300, 200}, {0, 0, 1280, 1024}, {100, 100}},
        {"touching every edge stays", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 0}},
        {"left of the screen moves right", {-308, 370, 366, 288}, {0, 0, 1280, 1024}, {0, 370}},
        {"past the right edge moves left", {618, 80, 379, 672}, {0, 0, 800, 600}, {421, 0}},
        {"past the bottom moves up", {189, 164, 379, 671}, {0, 0, 1366, 768}, {189, 97}},
        {"taller than the screen starts at its top", {-196, 80, 379, 671}, {0, 0, 800, 600}, {0, 0}},
        {"wider than the area starts at its left", {-50, 10, 900, 100}, {0, 0, 800, 600}, {0, 10}},
        {"inside a work area below a panel", {300, 5, 200, 100}, {0, 32, 1024, 736}, {300, 32}},
        {"second screen's area", {1000, 500, 300, 300}, {1024, 0, 1280, 1024}, {1024, 500}},
    };
    for (const FitCase& c : cases) {
        const QRect fitted = FitIntoArea(c.wanted, c.area);
        EXPECT_EQ(fitted.topLeft(), c.expected) << c.name;
        EXPECT_EQ(fitted.size(), c.wanted.size()) << c.name;
    }
}

TEST(ScreenFitTest, TheScreenHoldingMostOfTheMainWindowIsChosen) {
    const QList<QRect> screens = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
    EXPECT_EQ(ScreenHoldingMost({100, 100, 475, 440}, screens), 0);
    EXPECT_EQ(ScreenHoldingMost({900, 100, 475, 440}, screens), 1) << "more of it on the right screen";
    EXPECT_EQ(ScreenHoldingMost({700, 100, 475, 440}, screens), 0) << "more of it on the left screen";
    EXPECT_EQ(ScreenHoldingMost({3000, 100, 475, 440}, screens), 1) << "off every screen: the nearest";
    EXPECT_EQ(ScreenHoldingMost({-900, 900, 475, 440}, screens), 0);
    EXPECT_EQ(ScreenHoldingMost({0, 0, 10, 10}, {}), -1);
}

}  // namespace
