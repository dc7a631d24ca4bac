#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <vector>

#include "platform/MessageWindow.h"

using namespace platform;

namespace {

class LoggingWindow : public MessageWindow {
public:
    LResult WindowProc(unsigned message, WParam wParam, LParam) override {
        log.emplace_back(message, wParam);
        // The first command posts two more: both must wait until this one is done.
        if (message == WM_COMMAND && wParam == 1) {
            PostWindowMessage(WM_COMMAND, 2, 0);
            PostWindowMessage(WM_COMMAND, 3, 0);
            log.emplace_back(0, 0);
        }
        return 0;
    }
    std::vector<std::pair<unsigned, WParam>> log;
};

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

TEST(MessageWindowTest, PostedMessagesWaitForTheCurrentOneAndKeepTheirOrder) {
    LoggingWindow window;
    window.PostWindowMessage(WM_COMMAND, 1, 0);
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(WaitFor([&] { return window.log.size() >= 4; }, 5000));
    using Entry = std::pair<unsigned, WParam>;
    EXPECT_EQ(window.log, (std::vector<Entry>{{WM_COMMAND, 1}, {0, 0}, {WM_COMMAND, 2}, {WM_COMMAND, 3}}));
}

TEST(MessageWindowTest, TimerTableStartsRestartsAndStopsTimersByTheirIds) {
    LoggingWindow window;
    window.StartTimer(500, 15);
    window.StartTimer(10, 0);
    EXPECT_EQ(window.TimerPeriod(10), 10u);  // like the platform's own minimum
    const auto ticksOf = [&](WParam id) {
        return std::count(window.log.begin(), window.log.end(), std::make_pair(WM_TIMER, id));
    };
    EXPECT_TRUE(WaitFor([&] { return ticksOf(500) >= 2 && ticksOf(10) >= 2; }, 5000));

    window.StartTimer(500, 60000);
    EXPECT_EQ(window.TimerPeriod(500), 60000u);
    EXPECT_TRUE(window.StopTimer(10));
    EXPECT_FALSE(window.IsTimerRunning(10));
    EXPECT_FALSE(window.StopTimer(10));
    window.log.clear();
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(ticksOf(10), 0);
    EXPECT_EQ(ticksOf(500), 0);
}

}  // namespace
