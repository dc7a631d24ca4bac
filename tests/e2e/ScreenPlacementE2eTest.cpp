#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/E2eHarness.h"

namespace {

// In the main window.
const QPoint kGpuInfoButton(346, 371);
const QPoint kOverclockButton(130, 409);
const QPoint kMonitorButton(346, 409);
// In the clock window.
const QPoint kVoltageButton(30, 220);

const char* const kSkinnedWindows[] = {"Zentrovia", "Zentrovia GPU Information", "Zentrovia Clock Settings",
                                       "Zentrovia Voltage", "Zentrovia Monitor"};

class ScreenPlacementE2eTest : public ::testing::TestWithParam<QSize> {};

// With every window open beside a main window centred on a small, a tall and a wide screen, each skinned
// window lies on the screen, and so does the settings dialog.
TEST_P(ScreenPlacementE2eTest, EveryWindowLiesInsideTheScreen) {
    InstalledZentrovia install("frozen.xml");
    XServer x(GetParam());
    ProgramRun app(install, x);
    const QRect screen(QPoint(0, 0), x.ScreenSize());
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    ASSERT_TRUE(x.WaitForPainted(main));

    // On a small screen the windows cover each other's buttons: each is raised before it is clicked.
    const auto ClickIn = [&](const XWindowInfo& window, QPoint at) {
        x.Raise(window);
        x.Click(window, at.x(), at.y());
    };
    ClickIn(main, kGpuInfoButton);
    x.WaitForWindow(app.Pid(), "Zentrovia GPU Information");
    ClickIn(main, kOverclockButton);
    x.FocusAndKey(x.WaitForWindow(app.Pid(), "Warning"), "Return");  // Yes
    XWindowInfo clock = x.WaitForWindow(app.Pid(), "Zentrovia Clock Settings");
    clock.frame &= screen;  // what can be grabbed of it, should it stand out
    ASSERT_TRUE(x.WaitForPainted(clock));
    ClickIn(clock, kVoltageButton);
    x.WaitForWindow(app.Pid(), "Zentrovia Voltage");
    ClickIn(main, kMonitorButton);
    x.WaitForWindow(app.Pid(), "Zentrovia Monitor");

    for (const char* title : kSkinnedWindows) {
        const XWindowInfo window = x.WaitForWindow(app.Pid(), title);
        // One taller than the screen (the clock window and the monitor at 800 x 600) starts at its top.
        EXPECT_TRUE(
            screen.contains(QRect(window.frame.topLeft(), window.frame.size().boundedTo(screen.size()))))
            << title << " at " << window.frame.x() << "," << window.frame.y() << " " << window.frame.width()
            << "x" << window.frame.height();
    }

    ClickIn(main, kMainWindowSettingsButton);
    const XWindowInfo dialog = x.WaitForWindow(app.Pid(), "Seting Properties");
    EXPECT_TRUE(screen.contains(dialog.frame))
        << "the settings dialog at " << dialog.frame.x() << "," << dialog.frame.y() << " "
        << dialog.frame.width() << "x" << dialog.frame.height();
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, ScreenPlacementE2eTest,
                         ::testing::Values(QSize(800, 600), QSize(1280, 1024), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

}  // namespace
