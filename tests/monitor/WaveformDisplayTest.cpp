#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Zentrovia/monitor/CWaveformDisplay.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

// Graph 0 of the monitor window: 248 x 81 pixels.
constexpr platform::WindowRect kGraph{55, 73, 303, 154};

class WaveformDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.CreateIn(&host, 3001, false, kGraph.left, kGraph.top, kGraph.right, kGraph.bottom, "", "");
    }

    QImage Picture() {
        QImage picture(360, 200, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        graph.Draw(painter);
        return picture;
    }

    static bool IsFill(const QImage& picture, int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.alpha() == 0xCC && std::abs(c.red() - 0xC8) <= 1 && c.green() == 0 && c.blue() == 0;
    }
    static bool IsGrey(const QImage& picture, int x, int y) { return picture.pixel(x, y) == 0xFFBCBCBC; }

    RecordingHost host;
    CWaveformDisplay graph;
};

TEST_F(WaveformDisplayTest, CreationStartsTheSharedTimerAndPlacesSixLabels) {
    EXPECT_EQ(graph.timerId, 500u);
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0], std::make_pair(500u, 1000u));
    EXPECT_EQ(graph.History().Capacity(), 246);

    struct Expected {
        const CStaticText& label;
        platform::WindowRect rect;
        const char* text;
        QRgb color;
        int alignment;
    } expected[] = {
        {graph.captionLabel, {50, 53, 205, 73}, "GPU Temperature,C", 0xFFB4B4B4, CStaticText::Near},
        {graph.minLabel, {15, 134, 55, 154}, "0", 0xFFB4B4B4, CStaticText::Far},
        {graph.maxLabel, {15, 73, 55, 93}, "100", 0xFFB4B4B4, CStaticText::Far},
        {graph.minSeenLabel, {258, 53, 308, 73}, "Min:0", 0xFF0078FA, CStaticText::Far},
        {graph.maxSeenLabel, {188, 53, 258, 73}, "Max:0", 0xCCC80000, CStaticText::Near},
        {graph.valueLabel, {303, 113, 353, 133}, "30", 0xFFB4B4B4, CStaticText::Near},
    };
    ASSERT_EQ(host.controls.size(), 7u);  // the graph, then its labels
    for (const Expected& e : expected) {
        EXPECT_EQ(e.label.rect, e.rect) << e.text;
        EXPECT_EQ(e.label.captionText, e.text);
        EXPECT_EQ(e.label.textColor, e.color) << e.text;
        EXPECT_EQ(e.label.alignment, e.alignment) << e.text;
        EXPECT_EQ(e.label.controlId, 2000u);
        EXPECT_EQ(e.label.fontSize, 8);
    }
}

TEST_F(WaveformDisplayTest, LabelsFollowSamplesAndRange) {
    graph.AddSample(150, "7:5:9");
    EXPECT_EQ(graph.valueLabel.captionText, "100");
    EXPECT_EQ(graph.maxSeenLabel.captionText, "Max:100");
    EXPECT_EQ(graph.minSeenLabel.captionText, "Min:100");
    EXPECT_GE(host.repaints, 1);

    graph.SetRange(1200, 300);
    EXPECT_EQ(graph.maxLabel.captionText, "1200");
    EXPECT_EQ(graph.minLabel.captionText, "300");
    EXPECT_TRUE(graph.valueLabel.captionText.isEmpty());
    EXPECT_EQ(graph.History().Count(), 1);  // the range leaves the history alone

    graph.AddSample(-5, "7:5:10");
    EXPECT_EQ(graph.valueLabel.captionText, "300");
    EXPECT_EQ(graph.minSeenLabel.captionText, "Min:100");
}

TEST_F(WaveformDisplayTest, SampleHalfWayBetweenTheLimitsIsDrawnHalfWayUp) {
    graph.SetRange(1200, 300);
    for (int i = 0; i < 10; ++i) graph.AddSample(750, "t");
    const QImage picture = Picture();

    // The line lies at y = 154 - 40.5; the area below it is filled, nothing above it.
    const int x = kGraph.right - 5;
    EXPECT_TRUE(IsGrey(picture, x, 113) || IsGrey(picture, x, 114));
    EXPECT_TRUE(IsFill(picture, x, 120));
    EXPECT_TRUE(IsFill(picture, x, 150));
    EXPECT_EQ(qAlpha(picture.pixel(x, 108)), 0);
    // Left of the oldest sample the plot is empty.
    EXPECT_EQ(qAlpha(picture.pixel(kGraph.right - 20, 120)), 0);
}

TEST_F(WaveformDisplayTest, EqualLimitsDrawNoData) {
    graph.SetRange(50, 50);
    for (int i = 0; i < 10; ++i) graph.AddSample(50, "t");
    const QImage picture = Picture();
    for (int y = kGraph.top + 1; y < kGraph.bottom; ++y) {
        if ((y - kGraph.top) % 9 == 0) continue;  // grid rows
        EXPECT_EQ(qAlpha(picture.pixel(kGraph.right - 5, y)), 0) << y;
    }
}

TEST_F(WaveformDisplayTest, GridColumnsMoveLeftWithEachSample) {
    graph.SetRange(100, 0);
    EXPECT_TRUE(IsFill(Picture(), 73, 80));  // first column at left + 18
    graph.AddSample(0, "t");
    const QImage picture = Picture();
    EXPECT_TRUE(IsFill(picture, 72, 80));
    EXPECT_EQ(qAlpha(picture.pixel(73, 80)), 0);
    EXPECT_TRUE(IsFill(picture, 72 + 18, 80));
}

TEST_F(WaveformDisplayTest, CursorLineOnlyWhereASampleLies) {
    graph.SetRange(100, 0);
    for (int i = 0; i < 5; ++i) graph.AddSample(10, "t");
    graph.hovered = true;
    graph.OnMouseMove(0, kGraph.right - 10, 100);

    auto greyInColumn = [](const QImage& picture, int x) {
        int count = 0;
        for (int y = kGraph.top; y < kGraph.bottom - 20; ++y) count += IsGrey(picture, x, y);
        return count;
    };
    EXPECT_EQ(greyInColumn(Picture(), kGraph.right - 10), 0);

    for (int i = 0; i < 45; ++i) graph.AddSample(10, "t");
    EXPECT_GT(greyInColumn(Picture(), kGraph.right - 10), 10);

    graph.hovered = false;
    EXPECT_EQ(greyInColumn(Picture(), kGraph.right - 10), 0);
}

}  // namespace
