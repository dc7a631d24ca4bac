#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>

#include "Zentrovia/controls/CSuperSliders.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/SkinnedWindowSupport.h"

using namespace platform;

namespace {

TEST(PointerPositionTest, CoordinatesLeftOfOrAboveTheWindowStayNegative) {
    const QPoint cases[] = {{0, 0}, {-30, -1}, {474, 439}, {-1, 200}, {-32768, 32767}};
    for (const QPoint point : cases) {
        const LParam packed = MakePointLParam(point.x(), point.y());
        EXPECT_EQ(QPoint(PointX(packed), PointY(packed)), point) << point.x() << "," << point.y();
    }
}

constexpr int kWindowWidth = 300;

// A slider from 0 to 100 at step 1 in a skinned window, its left end 10 pixels from the window's left edge.
class SliderDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString background = QString::fromStdString(folder.File("back.png"));
        FilledImage(kWindowWidth, 60, 0xFF404040).save(background);
        window = std::make_unique<RecordingDialog>(background);
        slider.minimum = 0;
        slider.maximum = 100;
        slider.CreateIn(window.get(), 3010, false, 10, 10, 290, 60, QString(), QString());
        slider.SetValue(50);
        window->show();
        QCoreApplication::processEvents();
    }
    // Presses the thumb where it is now and keeps the button held.
    void GrabThumb() {
        const QPoint thumb(slider.thumbRect.left + 2, slider.thumbRect.top + 2);
        SendMouse(*window, QEvent::MouseMove, thumb, Qt::NoButton);
        SendMouse(*window, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
        ASSERT_TRUE(slider.dragging);
    }
    void DragTo(QPoint local) { SendMouse(*window, QEvent::MouseMove, local, Qt::LeftButton); }
    int ThumbY() const { return slider.thumbRect.top + 2; }

    SettingsTestFolder folder;
    std::unique_ptr<RecordingDialog> window;
    CSuperSliders slider;
};

// The pointer leaves the window while the button is held: its coordinates reach the slider negative.
TEST_F(SliderDragTest, ThumbDraggedPastTheWindowsEdgesStopsAtTheEndItPassed) {
    GrabThumb();
    DragTo(QPoint(-30, ThumbY()));
    EXPECT_FLOAT_EQ(slider.value, 0);
    DragTo(QPoint(kWindowWidth + 30, ThumbY()));
    EXPECT_FLOAT_EQ(slider.value, 100);
    DragTo(QPoint(-5, -40));  // left of and above the window
    EXPECT_FLOAT_EQ(slider.value, 0);
    EXPECT_EQ(slider.thumbRect.left, slider.rect.left + slider.thumbLeft);
    SendMouse(*window, QEvent::MouseButtonRelease, QPoint(-5, -40), Qt::NoButton);
    EXPECT_FALSE(slider.dragging);

    QCoreApplication::processEvents();
    const WParam changed = MakeWParam(3010, 1);
    EXPECT_EQ(std::count(window->commands.begin(), window->commands.end(), changed), 3);
}

}  // namespace
