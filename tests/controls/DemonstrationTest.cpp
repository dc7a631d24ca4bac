#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "Zentrovia/controls/CSuperSliders.h"
#include "Zentrovia/controls/CSuperSlidersStepping.h"
#include "platform/SkinFontResource.h"
#include "tests/controls/SampleMainWindow.h"
#include "tests/controls/SkinnedWindowSupport.h"

namespace {

// Runs in the source tree, where the committed skin lies, and writes its pictures under the build folder.
class DemonstrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QStringLiteral(SOURCE_DIR)));
        platform::AddSkinFont(QStringLiteral("font/NEWSGOTL.ttf"));
        QDir().mkpath(QStringLiteral(DEMO_DIR));
    }
    void TearDown() override {
        platform::RemoveSkinFont();
        QDir::setCurrent(previous);
    }
    static QString Output(const char* name) { return QStringLiteral(DEMO_DIR "/") + QLatin1String(name); }

    QString previous;
};

TEST_F(DemonstrationTest, MainWindowPictureShowsTheControlsOverTheSkin) {
    SampleMainWindow window;
    window.show();
    SendMouse(window, QEvent::MouseMove, QPoint(300, 370), Qt::NoButton);  // hover "GPU"
    window.lock.SetChecked(true);
    window.eye.currentFrame = 4;
    const QImage picture = window.ComposeWindow();
    ASSERT_EQ(picture.size(), QSize(475, 440));
    ASSERT_TRUE(picture.save(Output("main-window.png")));

    const QImage background(QStringLiteral("ImageRes/main.png"));
    const QImage gpu(QStringLiteral("ImageRes/main_gpu.png"));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), background.pixelColor(0, 0).alpha());
    // The hovered button shows its second frame; the left bar is filled to 1620 of 2500.
    EXPECT_EQ(picture.pixelColor(260, 371), gpu.pixelColor(194 + 11, 14));
    QImage fillOverBackground =
        background.copy(55, 328, 1, 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter(&fillOverBackground).fillRect(0, 0, 1, 1, QColor::fromRgba(0xCCC80000));
    EXPECT_EQ(picture.pixel(55, 328), fillOverBackground.pixel(0, 0));
    EXPECT_EQ(picture.pixel(55, 73 + 256 - 167), background.convertToFormat(picture.format()).pixel(55, 162));
}

// The clock settings window's sliders over their skin.
class SampleSliderWindow : public CDialogBase {
public:
    SampleSliderWindow() : CDialogBase(QStringLiteral("ImageRes/lockset_main.png")) {
        Place(gpuClock, 54, 55, 330, 102, -135, 1000, 120);
        Place(memoryClock, 54, 160, 330, 207, -1000, 1500, 400);
        Place(fan, 54, 266, 330, 314, 30, 100, 65);
        Place(power, 54, 399, 330, 445, 50, 114, 100);
        Place(temperature, 54, 506, 330, 552, 65, 90, 83);
    }
    CSuperSlidersStepping gpuClock;
    CSuperSlidersStepping memoryClock;
    CSuperSliders fan;
    CSuperSliders power;
    CSuperSliders temperature;

private:
    void Place(CSuperSliders& slider, int l, int t, int r, int b, float minimum, float maximum, float value) {
        slider.thumbPath = QStringLiteral("ImageRes/lockset_slider.png");
        slider.minimum = minimum;
        slider.maximum = maximum;
        slider.CreateIn(this, 2000, false, l, t, r, b, QString(),
                        QStringLiteral("ImageRes/lockset_sliderfill.png"));
        slider.captionLabel.captionText = QStringLiteral("Sample");
        slider.SetValue(value);
    }
};

TEST_F(DemonstrationTest, SliderWindowPictureShowsTrackFillAndThumb) {
    SampleSliderWindow window;
    const QImage picture = window.ComposeWindow();
    ASSERT_TRUE(picture.save(Output("clock-window.png")));
    const QImage fill(QStringLiteral("ImageRes/lockset_sliderfill.png"));
    const QImage thumb(QStringLiteral("ImageRes/lockset_slider.png"));
    // Fan 65 of 30..100: half the track filled, the thumb right after the fill.
    const int filled = static_cast<int>((65.0f - 30.0f) / 70.0f * 241.0f);
    EXPECT_EQ(picture.pixelColor(54 + 13 + filled - 1, 266 + 19), fill.pixelColor(filled - 1, 4));
    EXPECT_EQ(picture.pixelColor(54 + 13 + filled + 4, 266 + 18), thumb.pixelColor(4, 7));
}

}  // namespace
