#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/TerminationSignals.h"

namespace {

class TerminationSignalsTest : public ::testing::Test {
protected:
    // Runs the event loop until `calls` reaches `wanted` or five seconds have passed.
    void HandleEventsUntil(int wanted) {
        QElapsedTimer waited;
        waited.start();
        while (calls < wanted && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }

    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    int calls = 0;
};

TEST_F(TerminationSignalsTest, SignalsBecomeOneCallOnTheEventLoop) {
    {
        platform::TerminationSignals termination([&] { ++calls; });
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            std::raise(signalNumber);
            EXPECT_EQ(calls, 0);  // nothing runs inside the signal handler
            HandleEventsUntil(1);
            EXPECT_EQ(calls, 1) << signalNumber;
            calls = 0;
        }
    }
    // Afterwards the default action is back.
    struct sigaction current = {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// Several threads take 10 000 signals while the event loop is busy elsewhere: far more than the socket holds.
// No thread may stay asleep in the handler, and the burst still comes through as a call.
TEST_F(TerminationSignalsTest, BurstOfSignalsOnEveryThreadNeitherBlocksNorGetsLost) {
    platform::TerminationSignals termination([&] { ++calls; });
    constexpr int kThreads = 4;
    constexpr int kSignalsPerThread = 2500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kSignalsPerThread; ++i) std::raise(SIGHUP);
        });
    }
    for (std::thread& thread : threads) thread.join();
    HandleEventsUntil(1);
    EXPECT_EQ(calls, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);  // the whole burst was one call
}

}  // namespace
