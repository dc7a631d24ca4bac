#include <gtest/gtest.h>

#include <cstdlib>

#include "Zentrovia/controls/CProgressbar.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

constexpr QRgb kFill = 0xCCC80000;

// A bar at x 100..120 spanning y 73..329 (256 pixels), as in the main window.
class ProgressbarTest : public ::testing::Test {
protected:
    void SetUp() override { bar.CreateIn(&host, 3002, true, 100, 73, 120, 329, QString(), QString()); }
    QImage Paint() { return host.Paint(200, 400); }
    // The picture is premultiplied, so the fill colour comes back within a step of rounding.
    static bool IsFill(const QImage& picture, int x, int y) {
        const QRgb pixel = picture.pixelColor(x, y).rgba();
        return qAlpha(pixel) == qAlpha(kFill) && std::abs(qRed(pixel) - qRed(kFill)) <= 1 &&
               qGreen(pixel) == 0 && qBlue(pixel) == 0;
    }
    static bool RowIsEmpty(const QImage& picture, int y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0) return false;
        }
        return true;
    }

    RecordingHost host;
    CProgressbar bar;
};

TEST_F(ProgressbarTest, FillIsProportionalWithTheNumberJustAboveIt) {
    bar.SetScaleMax(4000);
    bar.value = 2000;
    const QImage picture = Paint();
    const int fillTop = 329 - 128;
    EXPECT_TRUE(IsFill(picture, 101, 328));
    EXPECT_TRUE(IsFill(picture, 101, fillTop));
    EXPECT_FALSE(IsFill(picture, 101, fillTop - 1));
    bool numberDrawn = false;
    for (int y = fillTop - 10; y < fillTop; ++y) numberDrawn = numberDrawn || !RowIsEmpty(picture, y);
    EXPECT_TRUE(numberDrawn);
    for (int y = fillTop - 25; y < fillTop - 10; ++y) EXPECT_TRUE(RowIsEmpty(picture, y)) << y;
}

TEST_F(ProgressbarTest, FillHeightsCutTowardZero) {
    const struct {
        int maximum;
        int value;
        int height;
    } cases[] = {{100, 0, 0}, {100, 100, 256}, {3, 1, 85}, {100, 120, 307}, {0, 50, 0}};
    for (const auto& c : cases) {
        bar.SetScaleMax(c.maximum);
        bar.value = c.value;
        const QImage picture = Paint();
        int height = 0;
        for (int y = 0; y < picture.height(); ++y) height += IsFill(picture, 119, y) ? 1 : 0;
        EXPECT_EQ(height, c.height) << c.maximum << " " << c.value;
    }
}

TEST_F(ProgressbarTest, ScaleLabelsCutTowardZeroAndStartEmpty) {
    EXPECT_EQ(bar.maxValue, 100);
    EXPECT_EQ(bar.scaleTexts, (std::array<QString, 5>{}));
    const struct {
        int maximum;
        std::array<QString, 5> labels;
    } cases[] = {{2500, {"0", "625", "1250", "1875", "2500"}},
                 {100, {"0", "25", "50", "75", "100"}},
                 {333, {"0", "83", "166", "249", "333"}}};
    for (const auto& c : cases) {
        bar.SetScaleMax(c.maximum);
        EXPECT_EQ(bar.scaleTexts, c.labels);
        EXPECT_EQ(bar.minValue, 0);
        EXPECT_EQ(bar.maxValue, c.maximum);
    }
}

TEST_F(ProgressbarTest, ScaleLabelsAreDrawnBesideTheBar) {
    bar.SetScaleX(140);
    bar.SetScaleMax(2500);
    EXPECT_EQ(bar.scaleRects[0], QRectF(140, 319, 30, 10));
    EXPECT_EQ(bar.scaleRects[4], QRectF(140, 69, 30, 10));
    const QImage picture = Paint();
    for (int y : {69, 132, 192, 255, 319}) {
        bool drawn = false;
        for (int row = y; row < y + 10; ++row) {
            for (int x = 140; x < 170; ++x) drawn = drawn || qAlpha(picture.pixel(x, row)) != 0;
        }
        EXPECT_TRUE(drawn) << y;
    }
}

}  // namespace
