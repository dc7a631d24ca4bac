// What a change repaints, seen at the window: the region each paint composed and pushed, and the kept picture
// against a picture composed whole. The main window and the monitor run for real on the simulated card.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/QuickSight.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "platform/SkinFontResource.h"
#include "tests/controls/SkinnedWindowSupport.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

using namespace platform;

namespace {

// A window that keeps the region of every paint it gets.
template <typename Window>
class PaintRecorder : public Window {
public:
    using Window::Window;
    std::vector<QRegion> paints;

protected:
    void paintEvent(QPaintEvent* event) override {
        Window::paintEvent(event);
        paints.push_back(this->LastPaintRegion());
    }
};

void ProcessEventsFor(int milliseconds) {
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
}

// Handles events until the window has been painted `count` times in all, then a while longer so that a
// second paint for the same change would show.
template <typename Window>
bool WaitForPaints(const PaintRecorder<Window>& window, std::size_t count) {
    const QDeadlineTimer deadline(10000);
    while (window.paints.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ProcessEventsFor(100);
    return window.paints.size() >= count;
}

QRegion RegionOf(const WindowRect& rect) { return QRegion(rect.left, rect.top, rect.Width(), rect.Height()); }

// What the screen shows of the window, and what it should show: the picture over the black screen.
QImage OnScreen(const QWidget& window) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
QImage OverBlack(const QImage& picture) {
    QImage screen(picture.size(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    QPainter(&screen).drawImage(0, 0, picture);
    return screen;
}

// Runs in the source tree, where the committed skin lies, with the skin font as the program has it.
class RepaintRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QStringLiteral(SOURCE_DIR)));
        AddSkinFont(QStringLiteral("font/NEWSGOTL.ttf"));
    }
    void TearDown() override {
        RemoveSkinFont();
        QDir::setCurrent(previous);
    }

    QString previous;
};

// The main window, shown, with the eye's timer stopped so that the test gives every tick.
class MainWindowRepaintTest : public RepaintRegionTest {
protected:
    void SetUp() override {
        RepaintRegionTest::SetUp();
        ASSERT_TRUE(card.Connect());
        main.emplace();
        main->OnInitDialog();
        main->StopTimer(CZentroviaDlg::kEyeTimer);
        ASSERT_TRUE(WaitForPaints(*main, 1));
        EXPECT_EQ(main->paints.back(), QRegion(main->rect())) << "the first paint is whole";
        Tick();  // the readouts take their first readings
    }
    void TearDown() override {
        main.reset();
        RepaintRegionTest::TearDown();
    }
    void Tick() {
        const std::size_t before = main->paints.size();
        main->SendWindowMessage(WM_TIMER, CZentroviaDlg::kEyeTimer, 0);
        ASSERT_TRUE(WaitForPaints(*main, before + 1));
        ASSERT_EQ(main->paints.size(), before + 1) << "one paint per tick";
    }

    // Moves the pointer to a place where it changes a hover state, and checks the paint that follows.
    void MoveAndPaint(QPoint local) {
        const std::size_t before = main->paints.size();
        SendMouse(*main, QEvent::MouseMove, local, Qt::NoButton);
        ASSERT_TRUE(WaitForPaints(*main, before + 1));
        ExpectShownAsWhole("after the move to " + std::to_string(local.x()) + ", " +
                           std::to_string(local.y()));
    }
    void ExpectShownAsWhole(const std::string& when) {
        const QImage whole = main->ComposeWindow();
        EXPECT_EQ(FirstDifference(*main, main->LastComposedImage(), whole), "") << when;
        EXPECT_EQ(FirstDifference(*main, OnScreen(*main), OverBlack(whole)), "") << when;
    }

    CardSession card{"frozen.xml"};
    std::optional<PaintRecorder<CZentroviaDlg>> main;
};

TEST_F(MainWindowRepaintTest, EyeTickRepaintsTheEyeAloneAndABarOnlyWhenItsValueChanges) {
    const QRegion eye = RegionOf(mainlayout::kControls[mainlayout::kEyeIndex].rect);
    Tick();
    EXPECT_EQ(main->paints.back(), eye);
    Tick();
    EXPECT_EQ(main->paints.back(), eye);

    // Another reading on the left bar: its old and new number and fill are repainted with the eye.
    const int selector = kQuickSightFanSpeed;
    ASSERT_NE(ReadQuickSight(selector), main->leftReadout.value);
    const QRegion before = RegionOf(main->leftReadout.PaintedRect());
    main->quickSightLeft = selector;
    Tick();
    EXPECT_EQ(main->paints.back(), eye + before + RegionOf(main->leftReadout.PaintedRect()));
    Tick();
    EXPECT_EQ(main->paints.back(), eye);
}

TEST_F(MainWindowRepaintTest, PictureComposedByRegionsEqualsTheWholeOverTheEyesFrames) {
    for (int tick = 0; tick < 16; ++tick) {
        if (tick == 4) main->quickSightRight = kQuickSightGpuVoltage;
        if (tick == 6) MoveAndPaint(QPoint(300, 370));  // hover "GPU"
        if (tick == 9) MoveAndPaint(QPoint(240, 200));  // over the eye
        Tick();
        ExpectShownAsWhole("tick " + std::to_string(tick));
    }
}

// Memory clock, GPU temperature, GPU usage and GPU voltage; the period is long so that only the test ticks.
std::string MonitorSettingsXml() {
    return "<Zentrovia><MonitoringDlg><RefreshRate>60000</RefreshRate><blLogToFile>0</blLogToFile>"
           "<LogToFilePath>Zentrovia.txt</LogToFilePath><GPUClock Max=\"2500\" Min=\"0\">0</GPUClock>"
           "<MemoryClock Max=\"12000\" Min=\"100\">1</MemoryClock>"
           "<GPUTemperature Max=\"95\" Min=\"20\">1</GPUTemperature><GPUUsage Max=\"100\" "
           "Min=\"0\">1</GPUUsage>"
           "<MemoryUsage Max=\"8192\" Min=\"0\">0</MemoryUsage><GPUVoltage Max=\"1200\" "
           "Min=\"600\">1</GPUVoltage>"
           "<FanSpeed Max=\"100\" Min=\"0\">0</FanSpeed></MonitoringDlg></Zentrovia>";
}

// The monitor on the default card, whose readings move, shown on its own.
class MonitorRepaintTest : public RepaintRegionTest {
protected:
    void SetUp() override {
        RepaintRegionTest::SetUp();
        ASSERT_TRUE(card.Connect());
        settings.Write("Zentrovia.xml", MonitorSettingsXml());
        monitor.emplace(nullptr, settings.File("Zentrovia.xml"));
        monitor->show();
        ASSERT_TRUE(WaitForPaints(*monitor, 1));
    }
    void TearDown() override {
        monitor.reset();
        RepaintRegionTest::TearDown();
    }
    void Sample() {
        const std::size_t before = monitor->paints.size();
        monitor->SendWindowMessage(WM_TIMER, CMonitorDlg::kSamplingTimer, 0);
        ASSERT_TRUE(WaitForPaints(*monitor, before + 1));
        ASSERT_EQ(monitor->paints.size(), before + 1) << "one paint per sample";
    }
    // Qt paints nothing outside the window's shape.
    QRegion Shape() const { return monitor->mask().isEmpty() ? QRegion(monitor->rect()) : monitor->mask(); }
    QRegion Graphs() const {
        QRegion graphs;
        for (const CWaveformDisplay& graph : monitor->graphs) graphs += RegionOf(graph.PaintedRect());
        return graphs;
    }

    CardSession card{"default.xml"};
    SettingsTestFolder settings;
    std::optional<PaintRecorder<CMonitorDlg>> monitor;
};

TEST_F(MonitorRepaintTest, SampleRepaintsTheFourGraphsOnce) {
    for (int sample = 0; sample < 3; ++sample) {
        Sample();
        EXPECT_EQ(monitor->paints.back(), Graphs() & Shape());
    }
    // Each graph's rectangle holds its plot and the labels it writes; the close button is not repainted.
    for (const CWaveformDisplay& graph : monitor->graphs) {
        for (const CStaticText* label : {&graph.minSeenLabel, &graph.maxSeenLabel, &graph.valueLabel})
            EXPECT_TRUE((RegionOf(label->rect) - Graphs()).isEmpty());
    }
    EXPECT_FALSE(Graphs().intersects(RegionOf(monitor->closeButton.rect)));
    EXPECT_LT(Graphs().boundingRect().height(), monitor->height());
}

TEST_F(MonitorRepaintTest, PictureComposedByRegionsEqualsTheWholeWithTheCursorOverTheGraphs) {
    const auto move = [this](QPoint local) {
        return [this, local] { SendMouse(*monitor, QEvent::MouseMove, local, Qt::NoButton); };
    };
    const auto sample = [this] { monitor->SendWindowMessage(WM_TIMER, CMonitorDlg::kSamplingTimer, 0); };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"sample", sample},
        {"sample", sample},
        {"sample", sample},
        {"cursor into graph 2", move(QPoint(290, 400))},
        {"sample under the cursor", sample},
        {"cursor into graph 0", move(QPoint(270, 120))},
        {"cursor along graph 0", move(QPoint(200, 130))},
        {"sample under the cursor", sample},
        {"cursor past the graphs", move(QPoint(330, 120))},
        {"sample", sample},
    };
    for (const auto& [what, change] : steps) {
        const std::size_t before = monitor->paints.size();
        change();
        ASSERT_TRUE(WaitForPaints(*monitor, before + 1)) << what;
        const QImage whole = monitor->ComposeWindow();
        ASSERT_EQ(FirstDifference(*monitor, monitor->LastComposedImage(), whole), "") << what;
        ASSERT_EQ(FirstDifference(*monitor, OnScreen(*monitor), OverBlack(whole)), "") << what;
    }
}

}  // namespace
