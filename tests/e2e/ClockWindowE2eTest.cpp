#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/e2e/E2eHarness.h"

namespace {

// In the main window.
const QPoint kOverclockButton(130, 409);
const QPoint kClockLockButton(130, 371);
const QPoint kMonitorButton(346, 409);
// In the clock window: the GPU clock slider's +10 key, and Apply.
const QPoint kGpuAddTen(284, 93);
const QPoint kApplyButton(110, 610);

constexpr int kBoostClock = 1216;  // the default card's loaded graphics clock, MHz

std::vector<std::string> ClockSets(const InstalledZentrovia& install) {
    std::vector<std::string> sets = install.JournalLines();
    std::erase_if(sets, [](const std::string& line) { return !line.starts_with("SetPstates20 "); });
    return sets;
}

// The GPU clock of the monitor log's last record (UTF-16 little-endian; the GPU clock after the time stamp).
std::optional<int> LastLoggedGpuClock(const InstalledZentrovia& install) {
    const std::string bytes = install.Read("Zentrovia.txt");
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += bytes[i];
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 4) return std::nullopt;  // two headings and a record that may still be written
    std::istringstream record(lines[lines.size() - 2].substr(20));
    int clock = 0;
    if (!(record >> clock)) return std::nullopt;
    return clock;
}

class ClockWindowE2eTest : public ::testing::Test {
protected:
    // Starts the program and opens the clock window, answering its warning with Yes.
    XWindowInfo OpenClockWindow() {
        app.emplace(install, x);
        main = x.WaitForWindow(app->Pid(), "Zentrovia");
        EXPECT_TRUE(x.WaitForPainted(main));
        x.Click(main, kOverclockButton.x(), kOverclockButton.y());
        AnswerYes();
        const XWindowInfo clock = x.WaitForWindow(app->Pid(), "Zentrovia Clock Settings");
        EXPECT_TRUE(x.WaitForPainted(clock));
        return clock;
    }
    void AnswerYes() {
        const XWindowInfo box = x.WaitForWindow(app->Pid(), "Warning");
        x.FocusAndKey(box, "Return");  // Yes is the box's default button
        EXPECT_TRUE(WaitUntil([&] { return !Viewable("Warning"); }));
    }
    bool Viewable(const std::string& title) const {
        const auto windows = x.Windows(app->Pid(), title);
        return std::any_of(windows.begin(), windows.end(), [](const XWindowInfo& w) { return w.viewable; });
    }

    InstalledZentrovia install{"default.xml"};
    XServer x;
    std::optional<ProgramRun> app;
    XWindowInfo main;
};

// The user opens the clock window, raises the GPU clock by 10 MHz and applies: the card gets a +10 MHz offset
// and the monitor's next readings show the loaded clock 10 MHz higher.
TEST_F(ClockWindowE2eTest, AppliedGpuClockReachesTheCardAndItsReadings) {
    install.SetSetting("/Zentrovia/MonitoringDlg/RefreshRate", "200");
    install.SetSetting("/Zentrovia/MonitoringDlg/blLogToFile", "1");
    install.Write(
        "simgpu.xml",
        "<SimulatedCards><Gpu><Frozen temperatureC=\"55\" gpu=\"90\" memory=\"40\"/></Gpu></SimulatedCards>");
    const XWindowInfo clock = OpenClockWindow();
    // Beside the centred main window it would stand out past the screen's left and bottom edges: it is moved
    // the least distance that puts it on the screen.
    EXPECT_EQ(main.frame.left() - 358, -83);
    EXPECT_EQ(clock.frame, QRect(0, 768 - 671, 379, 671));

    x.Click(clock, kGpuAddTen.x(), kGpuAddTen.y());
    x.Click(clock, kApplyButton.x(), kApplyButton.y());
    AnswerYes();
    ASSERT_TRUE(WaitUntil([&] { return ClockSets(install).size() >= 2; })) << app->Log();
    const std::vector<std::string> sets = ClockSets(install);
    EXPECT_EQ(sets[0], "SetPstates20 0 0 version=0x11C94 P0.clock0=10000");
    EXPECT_EQ(sets[1], "SetPstates20 0 0 version=0x11C94 P0.clock4=0");

    x.Click(main, kMonitorButton.x(), kMonitorButton.y());
    x.WaitForWindow(app->Pid(), "Zentrovia Monitor");
    EXPECT_TRUE(WaitUntil([&] { return LastLoggedGpuClock(install) == kBoostClock + 10; }))
        << LastLoggedGpuClock(install).value_or(-1);
}

// Locked by the main window's clock button, Apply ignores the mouse; unlocked, it asks again.
TEST_F(ClockWindowE2eTest, ClockLockKeepsApplyFromAsking) {
    const XWindowInfo clock = OpenClockWindow();
    x.Click(main, kClockLockButton.x(), kClockLockButton.y());
    std::this_thread::sleep_for(300ms);
    x.Click(clock, kApplyButton.x(), kApplyButton.y());
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(Viewable("Warning"));

    x.Click(main, kClockLockButton.x(), kClockLockButton.y());
    std::this_thread::sleep_for(300ms);
    x.Click(clock, kApplyButton.x(), kApplyButton.y());
    const XWindowInfo box = x.WaitForWindow(app->Pid(), "Warning");
    x.FocusAndKey(box, "Escape");  // not Yes: nothing is sent
    EXPECT_TRUE(WaitUntil([&] { return !Viewable("Warning"); }));
    EXPECT_TRUE(ClockSets(install).empty());
}

}  // namespace
