#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <vector>

#include "Zentrovia/monitor/CMonitorDlg.h"
#include "platform/MessageBox.h"
#include "tests/controls/SkinnedWindowSupport.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

using namespace platform;

namespace {

// Memory clock, GPU temperature, GPU usage and GPU voltage (or fan speed) selected, plus shader clock, which
// as the fifth gets no graph.
std::string MonitorSettingsXml(const std::string& refreshRate, bool fanInsteadOfVoltage = false) {
    return "<Zentrovia><MonitoringDlg><RefreshRate>" + refreshRate +
           "</RefreshRate><blLogToFile>0</blLogToFile><LogToFilePath>Zentrovia.txt</LogToFilePath>"
           "<GPUClock Max=\"2500\" Min=\"0\">0</GPUClock>"
           "<MemoryClock Max=\"12000\" Min=\"100\">1</MemoryClock>"
           "<GPUTemperature Max=\"95\" Min=\"20\">1</GPUTemperature>"
           "<GPUUsage Max=\"100\" Min=\"0\">1</GPUUsage>"
           "<MemoryUsage Max=\"8192\" Min=\"0\">0</MemoryUsage>"
           "<GPUVoltage Max=\"1200\" Min=\"600\">" +
           (fanInsteadOfVoltage ? "0" : "1") + "</GPUVoltage><FanSpeed Max=\"100\" Min=\"0\">" +
           (fanInsteadOfVoltage ? "1" : "0") +
           "</FanSpeed>"
           "<FanTachometer Max=\"4000\" Min=\"0\">0</FanTachometer>"
           "<PowerTarget Max=\"150\" Min=\"0\">0</PowerTarget>"
           "<ShaderClock Max=\"2500\" Min=\"0\">1</ShaderClock>"
           "</MonitoringDlg></Zentrovia>";
}

class MonitorDlgTest : public ::testing::Test {
protected:
    std::unique_ptr<CMonitorDlg> Open(const std::string& refreshRate, bool fanInsteadOfVoltage = false) {
        folder.Write("Zentrovia.xml", MonitorSettingsXml(refreshRate, fanInsteadOfVoltage));
        return std::make_unique<CMonitorDlg>(&owner, folder.File("Zentrovia.xml"));
    }
    // One period of the sampling timer: every graph hands its tick command to the window.
    static void TimerTick(CMonitorDlg& monitor) {
        monitor.SendWindowMessage(WM_TIMER, CMonitorDlg::kSamplingTimer, 0);
        QCoreApplication::processEvents();
    }
    static void MouseMove(CMonitorDlg& monitor, int x, int y) {
        monitor.SendWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(x, y));
    }
    static std::vector<int> Counts(const CMonitorDlg& monitor) {
        std::vector<int> counts;
        for (const CWaveformDisplay& graph : monitor.graphs) counts.push_back(graph.History().Count());
        return counts;
    }

    SettingsTestFolder folder;
    RecordingOwner owner;
};

TEST_F(MonitorDlgTest, OpensBesideTheOwnerWithTheSlotsOfTheSettings) {
    owner.setGeometry(25, 100, 475, 440);  // right edge at 500
    const auto monitor = Open("500");

    EXPECT_EQ(monitor->ScreenRect(), (WindowRect{480, 100, 480 + 379, 100 + 672}));
    EXPECT_TRUE(monitor->isVisible());
    const unsigned ids[] = {3001, 2000, 2000, 2000};
    const char* captions[] = {"Memory Clock,MHz", "GPU Temperature,C", "GPU Usage,%", "GPU Voltage,mV"};
    const int limits[][2] = {{12000, 100}, {95, 20}, {100, 0}, {1200, 600}};
    for (int i = 0; i < 4; ++i) {
        const CWaveformDisplay& graph = monitor->graphs[i];
        EXPECT_EQ(graph.controlId, ids[i]);
        EXPECT_EQ(graph.rect, CMonitorDlg::kGraphRects[i]);
        EXPECT_EQ(graph.captionLabel.captionText, captions[i]);
        EXPECT_EQ(graph.History().MaxLimit(), limits[i][0]);
        EXPECT_EQ(graph.History().MinLimit(), limits[i][1]);
        EXPECT_EQ(graph.maxLabel.captionText, QString::number(limits[i][0]));
    }
    EXPECT_EQ(monitor->closeButton.rect, (WindowRect{321, 0, 351, 30}));
    EXPECT_EQ(monitor->TimerPeriod(CMonitorDlg::kSamplingTimer), 500u);

    owner.setGeometry(200, 50, 475, 440);
    monitor->PlaceBeside(owner.ScreenRect());
    EXPECT_EQ(monitor->ScreenRect().left, 655);
    EXPECT_EQ(monitor->ScreenRect().top, 50);
}

TEST_F(MonitorDlgTest, StoredPeriodIsClampedForTheTimerOnly) {
    const std::pair<const char*, unsigned> cases[] = {
        {"0", 100}, {"abc", 100}, {"50", 100}, {"90000", 60000}};
    for (auto [stored, period] : cases) {
        const auto monitor = Open(stored);
        EXPECT_EQ(monitor->TimerPeriod(CMonitorDlg::kSamplingTimer), period) << stored;
    }
    EXPECT_EQ(folder.Read("Zentrovia.xml"), MonitorSettingsXml("90000"));  // nothing written back
}

TEST_F(MonitorDlgTest, EachTimerPeriodRunsOneSamplingTick) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    const auto monitor = Open("1000");

    TimerTick(*monitor);
    TimerTick(*monitor);

    EXPECT_EQ(Counts(*monitor), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(monitor->graphs[0].History().Value(1), 405);  // memory clock
    EXPECT_EQ(monitor->graphs[1].History().Value(1), 55);   // temperature
    EXPECT_EQ(monitor->graphs[3].History().Value(1), 856);  // voltage
    EXPECT_EQ(monitor->graphs[3].valueLabel.captionText, "856");
}

TEST_F(MonitorDlgTest, CursorIsSharedByAllGraphsWhileLeftOfTheirRightEdge) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    const auto monitor = Open("1000");
    monitor->show();
    for (int i = 0; i < 3; ++i) TimerTick(*monitor);

    MouseMove(*monitor, 300, 400);  // inside graph 2
    for (const CWaveformDisplay& graph : monitor->graphs) {
        EXPECT_TRUE(graph.hovered);
        EXPECT_EQ(graph.Cursor().x(), 300);
    }
    MouseMove(*monitor, 301, 420);
    for (const CWaveformDisplay& graph : monitor->graphs) EXPECT_EQ(graph.Cursor().x(), 301);

    // Every graph draws its cursor line at that x (away from the data line and the readout).
    const QImage picture = monitor->ComposeWindow();
    for (const CWaveformDisplay& graph : monitor->graphs) {
        int grey = 0;
        for (int y = graph.rect.top; y < graph.rect.top + 20; ++y)
            grey += picture.pixel(301, y) == 0xFFBCBCBC;
        EXPECT_GT(grey, 5) << graph.rect.top;
    }

    MouseMove(*monitor, 310, 420);
    for (const CWaveformDisplay& graph : monitor->graphs) EXPECT_FALSE(graph.hovered);
}

TEST_F(MonitorDlgTest, CloseButtonReportsToTheOwnerAndTheBackgroundDoesNotDrag) {
    const auto monitor = Open("1000");
    const QPoint before = monitor->pos();
    SendMouse(*monitor, QEvent::MouseButtonPress, QPoint(20, 650), Qt::LeftButton);
    SendMouse(*monitor, QEvent::MouseMove, QPoint(60, 600), Qt::LeftButton);
    SendMouse(*monitor, QEvent::MouseButtonRelease, QPoint(60, 600), Qt::NoButton);
    EXPECT_EQ(monitor->pos(), before);

    SendMouse(*monitor, QEvent::MouseMove, QPoint(335, 15), Qt::NoButton);
    SendMouse(*monitor, QEvent::MouseButtonPress, QPoint(335, 15), Qt::LeftButton);
    SendMouse(*monitor, QEvent::MouseButtonRelease, QPoint(335, 15), Qt::NoButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.commands, std::vector<WParam>{1027});
}

TEST_F(MonitorDlgTest, NewSettingsClearOnlyGraphsWhoseChannelChanged) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    const auto monitor = Open("1000");
    TimerTick(*monitor);

    MonitorSettings settings = monitor->Settings();
    settings.samplingPeriod = 250;
    std::swap(settings.graphSlots[2], settings.graphSlots[3]);
    settings.graphSlots[0].max = 9000;
    monitor->ApplySettings(settings);

    EXPECT_EQ(Counts(*monitor), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(monitor->graphs[0].History().MaxLimit(), 9000);
    EXPECT_EQ(monitor->graphs[2].captionLabel.captionText, "GPU Voltage,mV");
    EXPECT_EQ(monitor->TimerPeriod(CMonitorDlg::kSamplingTimer), 250u);
    TimerTick(*monitor);
    EXPECT_EQ(monitor->graphs[2].History().Value(0), 856);
}

// Handles events for `milliseconds`, or until `done` holds.
template <typename Condition>
bool ProcessEventsUntil(int milliseconds, Condition done) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST_F(MonitorDlgTest, SamplesOutOfSightOnlyForTheHistoryLog) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    for (const bool logToFile : {false, true}) {
        std::string xml = MonitorSettingsXml("100");
        const std::string log = "<blLogToFile>0</blLogToFile><LogToFilePath>Zentrovia.txt</LogToFilePath>";
        xml.replace(xml.find(log), log.size(),
                    std::string("<blLogToFile>") + (logToFile ? "1" : "0") + "</blLogToFile><LogToFilePath>" +
                        folder.File("history.txt") + "</LogToFilePath>");
        folder.Write("Zentrovia.xml", xml);
        CMonitorDlg monitor(&owner, folder.File("Zentrovia.xml"));
        ASSERT_TRUE(ProcessEventsUntil(5000, [&] { return Counts(monitor)[0] >= 2; })) << logToFile;

        monitor.hide();
        const int hiddenAt = Counts(monitor)[0];
        ProcessEventsUntil(600, [] { return false; });
        EXPECT_EQ(Counts(monitor)[0] > hiddenAt, logToFile) << logToFile;
        monitor.show();
        EXPECT_TRUE(ProcessEventsUntil(5000, [&] { return Counts(monitor)[0] >= hiddenAt + 8; }))
            << logToFile;
    }
}

TEST_F(MonitorDlgTest, ShownAgainItSamplesAtOnce) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    const auto monitor = Open("60000");  // no tick of its own during the test
    ASSERT_TRUE(ProcessEventsUntil(5000, [&] { return monitor->Seen(); }));
    monitor->hide();
    ProcessEventsUntil(100, [] { return false; });
    EXPECT_EQ(Counts(*monitor)[0], 0);
    monitor->show();
    EXPECT_TRUE(ProcessEventsUntil(5000, [&] { return Counts(*monitor)[0] == 1; }));
}

TEST_F(MonitorDlgTest, TicksDuringAFanReadMessageBoxAreSkipped) {
    CardSession card("failing-fan-reads.xml");
    ASSERT_TRUE(card.Connect());
    const auto monitor = Open("1000", true);  // fan speed takes slot 3
    int boxes = 0;
    SetMessageBoxHandler([&](const MessageBoxRequest&) {
        // The box's own event loop: timer ticks keep arriving while it is open.
        if (++boxes == 1) {
            TimerTick(*monitor);
            TimerTick(*monitor);
        }
        return MessageAnswer::Ok;
    });

    TimerTick(*monitor);
    SetMessageBoxHandler({});

    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Counts(*monitor), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(monitor->graphs[3].captionLabel.captionText, "Fan Speed,%");
}

}  // namespace
