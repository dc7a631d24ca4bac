#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <optional>

#include "tests/e2e/E2eHarness.h"

namespace {

const QRect kMonitorButton(249, 395, 194, 28);  // in the main window
const QRect kGraph2(55, 363, 248, 81);          // in the monitor window: GPU temperature, 0 to 100
constexpr int kPeriodMs = 200;

// The log's lines as ASCII (the file is UTF-16 little-endian with CRLF ends).
std::vector<std::string> LogLines(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += bytes[i];
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Share of red pixels (the grid and the filled area) in the picture.
double RedShare(const QImage& picture) {
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += qRed(picture.pixel(x, y)) > 120 && qGreen(picture.pixel(x, y)) < 60;
    return static_cast<double>(red) / (picture.width() * picture.height());
}

std::size_t LogRecords(const InstalledZentrovia& install) {
    const std::size_t lines = LogLines(install.Read("Zentrovia.txt")).size();
    return lines > 2 ? lines - 2 : 0;  // after the two heading lines
}

// The program with sampling every kPeriodMs and the log on, its main window up.
class MonitorE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        install.SetSetting("/Zentrovia/MonitoringDlg/RefreshRate", std::to_string(kPeriodMs));
        install.SetSetting("/Zentrovia/MonitoringDlg/blLogToFile", "1");
        install.SetSetting("/Zentrovia/MonitoringDlg/LogToFilePath", "Zentrovia.txt");
        app.emplace(install, x);
        main = x.WaitForWindow(app->Pid(), "Zentrovia");
        ASSERT_TRUE(x.WaitForPainted(main));
    }
    XWindowInfo OpenMonitor() {
        x.Click(main, kMonitorButton.center().x(), kMonitorButton.center().y());
        return x.WaitForWindow(app->Pid(), "Zentrovia Monitor");
    }

    InstalledZentrovia install{"default.xml"};
    XServer x{QSize(1280, 1024)};  // where the monitor fits beside the centred main window
    std::optional<ProgramRun> app;
    XWindowInfo main;
};

TEST_F(MonitorE2eTest, OpensBesideTheMainWindowGraphsTheCardAndLogsOneLinePerPeriod) {
    const XWindowInfo monitor = OpenMonitor();
    EXPECT_EQ(monitor.frame, QRect(main.frame.right() + 1 - 20, main.frame.top(), 379, 672));

    // The graph fills in from its right edge as samples arrive and scrolls with each one.
    const QRect graph = kGraph2.translated(monitor.frame.topLeft());
    const QRect newest(graph.right() - 4, graph.bottom() - 15, 5, 15);
    ASSERT_TRUE(WaitUntil([&] { return RedShare(x.Grab(graph)) > 0.05; })) << "the grid is drawn";
    EXPECT_LT(RedShare(x.Grab(newest)), 0.5) << "the grid alone";
    ASSERT_TRUE(WaitUntil([&] { return LogRecords(install) >= 20; })) << app->Log();
    EXPECT_GT(RedShare(x.Grab(newest)), 0.9) << "the area under a temperature above 20 degrees";
    const QImage before = x.Grab(graph);
    EXPECT_TRUE(WaitUntil([&] { return x.Grab(graph) != before; }, 3s));

    // One record per period: count them over a measured stretch of time.
    const auto start = std::chrono::steady_clock::now();
    const std::size_t firstCount = LogRecords(install);
    std::this_thread::sleep_for(2s);
    const std::size_t lastCount = LogRecords(install);
    const double periods =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        kPeriodMs;
    const double added = static_cast<double>(lastCount - firstCount);
    EXPECT_GE(added, periods - 3);
    EXPECT_LE(added, periods + 1);

    // Headings, then records with the idle card's GPU clock and memory clock under their headings.
    const std::vector<std::string> lines = LogLines(install.Read("Zentrovia.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(20), "Zentrovia(Vantorel) -- Hardware monitoring logFile");
    EXPECT_EQ(lines[1].substr(20, 9), "GPU clock");
    EXPECT_EQ(lines[2].substr(20, 17), "135              ");
    EXPECT_EQ(lines[2].substr(37, 3), "405");

    // The monitor button again only shows the open window.
    x.Click(main, kMonitorButton.center().x(), kMonitorButton.center().y());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(x.Windows(app->Pid(), "Zentrovia Monitor").size(), 1u);
}

// Alt+F4 on the monitor takes the close button's path: the window goes, and with it the sampling and the log.
TEST_F(MonitorE2eTest, CloseThroughTheWindowManagerEndsTheMonitor) {
    const XWindowInfo monitor = OpenMonitor();
    ASSERT_TRUE(WaitUntil([&] { return LogRecords(install) >= 2; })) << app->Log();

    x.AskToClose(monitor);
    ASSERT_TRUE(WaitUntil([&] { return x.Windows(app->Pid(), "Zentrovia Monitor").empty(); }, 5s))
        << "the monitor window is destroyed, not merely hidden";
    const std::size_t records = LogRecords(install);
    std::this_thread::sleep_for(1s);  // five periods
    EXPECT_LE(LogRecords(install), records + 1) << "sampling has stopped";
    EXPECT_TRUE(x.WaitForWindow(app->Pid(), "Zentrovia").viewable);

    EXPECT_TRUE(OpenMonitor().viewable) << "it opens again";
}

// The same under a real window manager: Alt+F4 on the monitor takes the close button's path.
TEST_F(MonitorE2eTest, AltF4UnderAWindowManagerEndsTheMonitor) {
    x.StartWindowManager();
    // Openbox adopts the running main window as it starts: find it again, and click until the monitor shows
    // (a click during the adoption can be lost; the button opens at most one monitor).
    main = x.WaitForWindow(app->Pid(), "Zentrovia");
    XWindowInfo monitor;
    ASSERT_TRUE(WaitUntil([&] {
        x.Click(main, kMonitorButton.center().x(), kMonitorButton.center().y());
        std::this_thread::sleep_for(300ms);
        for (const XWindowInfo& w : x.Windows(app->Pid(), "Zentrovia Monitor"))
            if (w.viewable) monitor = w;
        return monitor.id != 0;
    }));
    ASSERT_TRUE(WaitUntil([&] { return LogRecords(install) >= 2; })) << app->Log();

    x.ActivateAndKey(monitor, "alt+F4");
    ASSERT_TRUE(WaitUntil([&] { return x.Windows(app->Pid(), "Zentrovia Monitor").empty(); }, 5s))
        << "the monitor window is destroyed, not merely hidden";
    const std::size_t records = LogRecords(install);
    std::this_thread::sleep_for(1s);  // five periods
    EXPECT_LE(LogRecords(install), records + 1) << "sampling has stopped";
    EXPECT_TRUE(x.WaitForWindow(app->Pid(), "Zentrovia").viewable) << "the main window stays";
}

}  // namespace
