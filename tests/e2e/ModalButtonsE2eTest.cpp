#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/E2eHarness.h"

namespace {

// In the main window.
const QPoint kOverclockButton(130, 409);
// In the clock window: Apply, and the button that opens the voltage window.
const QPoint kApplyButton(110, 610);
const QPoint kVoltageButton(30, 220);
// In the voltage window: over-voltage On.
const QPoint kOverVoltageOn(240, 110);

class ModalButtonsE2eTest : public ::testing::Test {
protected:
    bool Viewable(const std::string& title) const {
        const auto windows = x.Windows(app->Pid(), title);
        return std::any_of(windows.begin(), windows.end(), [](const XWindowInfo& w) { return w.viewable; });
    }

    // Presses the drawn button at `button` of the window titled `host`, and closes the modal window titled
    // `modal` that it opens with Escape, ten times in a row; false at the first round that opens nothing.
    ::testing::AssertionResult PressTenTimes(const std::string& host, QPoint button,
                                             const std::string& modal) {
        for (int round = 1; round <= 10; ++round) {
            x.Click(x.WaitForWindow(app->Pid(), host), button.x(), button.y());
            if (!WaitUntil([&] { return Viewable(modal); }, 5s))
                return ::testing::AssertionFailure() << "round " << round << " opened no \"" << modal << "\"";
            x.FocusAndKey(x.WaitForWindow(app->Pid(), modal), "Escape");
            if (!WaitUntil([&] { return !Viewable(modal); }, 5s))
                return ::testing::AssertionFailure()
                       << "Escape left \"" << modal << "\" open in round " << round;
        }
        return ::testing::AssertionSuccess();
    }

    InstalledZentrovia install{"default.xml"};
    XServer x{QSize(1280, 1024)};
    std::optional<ProgramRun> app;
};

// Every drawn button that opens a modal dialog or message box opens it again each time it is pressed after
// the last one closed.
TEST_F(ModalButtonsE2eTest, EveryButtonThatOpensAModalWindowOpensItTenTimesInARow) {
    x.StartWindowManager();
    app.emplace(install, x);
    ASSERT_TRUE(x.WaitForPainted(x.WaitForWindow(app->Pid(), "Zentrovia")));

    EXPECT_TRUE(PressTenTimes("Zentrovia", kMainWindowSettingsButton, "Seting Properties"));
    EXPECT_TRUE(PressTenTimes("Zentrovia", kOverclockButton, "Warning"));  // Escape answers No

    x.Click(x.WaitForWindow(app->Pid(), "Zentrovia"), kOverclockButton.x(), kOverclockButton.y());
    x.FocusAndKey(x.WaitForWindow(app->Pid(), "Warning"), "Return");  // Yes
    ASSERT_TRUE(x.WaitForPainted(x.WaitForWindow(app->Pid(), "Zentrovia Clock Settings")));
    EXPECT_TRUE(PressTenTimes("Zentrovia Clock Settings", kApplyButton, "Warning"));

    x.Click(x.WaitForWindow(app->Pid(), "Zentrovia Clock Settings"), kVoltageButton.x(), kVoltageButton.y());
    ASSERT_TRUE(x.WaitForPainted(x.WaitForWindow(app->Pid(), "Zentrovia Voltage")));
    EXPECT_TRUE(PressTenTimes("Zentrovia Voltage", kOverVoltageOn, "Warning"));
}

}  // namespace
