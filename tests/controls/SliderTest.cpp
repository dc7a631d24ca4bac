#include <gtest/gtest.h>

#include <algorithm>

#include "Zentrovia/controls/CSuperSliders.h"
#include "Zentrovia/controls/CSuperSlidersStepping.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace platform;

namespace {

constexpr unsigned kSliderId = 3010;
constexpr int L = 100;  // the slider's left and top
constexpr int T = 100;

// A slider at (L, T)-(L + 280, T + 50) of a window without a screen.
class SliderTest : public ::testing::Test {
protected:
    void Create(CSuperSliders& control, float minimum, float maximum, float value, float step) {
        control.minimum = minimum;
        control.maximum = maximum;
        control.value = value;
        control.step = step;
        control.CreateIn(&host, kSliderId, false, L, T, L + 280, T + 50, QString(), QString());
        control.SetValue(value);
        host.posted.clear();
    }
    // The same slider with a blue 9 x 15 thumb and a one-frame 241 x 9 fill strip from `folder`.
    void CreateDrawn(const SettingsTestFolder& folder, float minimum, float maximum, float value,
                     float step) {
        slider.thumbPath = QString::fromStdString(folder.File("thumb.png"));
        FilledImage(9, 15, qRgb(0, 0, 255)).save(slider.thumbPath);
        Create(slider, minimum, maximum, value, step);
        slider.imagePath = WriteStrip(folder, "fill.png", 241, 9, 1);
    }
    // The slider's change notices among everything posted so far.
    int ChangeNotices() const {
        return static_cast<int>(std::count(host.posted.begin(), host.posted.end(), Command(kSliderId, 1)));
    }
    void PressAt(int x, int y) {
        host.Send(WM_MOUSEMOVE, x, y);
        host.Send(WM_LBUTTONDOWN, x, y);
    }
    void ReleaseAt(int x, int y) { host.Send(WM_LBUTTONUP, x, y); }
    void MoveTo(int x, int y) { host.Send(WM_MOUSEMOVE, x, y); }
    void ClickChild(const CControls& child) { host.Click(child.rect.left + 2, child.rect.top + 2); }

    RecordingHost host;
    CSuperSliders slider;
};

TEST_F(SliderTest, SetValueStoresWithinTheBoundsShowsTheTruncatedValueAndPostsNothing) {
    Create(slider, -200, 1000, 0, 1);
    const struct {
        float set;
        float stored;
        const char* label;
    } cases[] = {{-200, -200, "-200"}, {-500, -200, "-200"}, {1000, 1000, "1000"},
                 {1e6f, 1000, "1000"}, {42.7f, 42.7f, "42"}, {-12.5f, -12.5f, "-12"}};
    for (const auto& c : cases) {
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.stored) << c.set;
        EXPECT_EQ(slider.valueLabel.captionText, QString::fromLatin1(c.label)) << c.set;
    }
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(SliderTest, ArrowsMoveByTheStepAndTheLabelTruncates) {
    Create(slider, 800, 1200, 1150, 12.5f);
    ClickChild(slider.rightArrow);
    EXPECT_FLOAT_EQ(slider.value, 1162.5f);
    EXPECT_EQ(slider.valueLabel.captionText, QStringLiteral("1162"));
    EXPECT_EQ(ChangeNotices(), 1);
    ClickChild(slider.leftArrow);
    ClickChild(slider.leftArrow);
    EXPECT_FLOAT_EQ(slider.value, 1137.5f);
    EXPECT_EQ(ChangeNotices(), 3);
}

TEST_F(SliderTest, ArrowsStopAtTheBounds) {
    Create(slider, 0, 100, 95, 10);
    ClickChild(slider.rightArrow);
    EXPECT_FLOAT_EQ(slider.value, 100);
    slider.SetValue(5);
    ClickChild(slider.leftArrow);
    EXPECT_FLOAT_EQ(slider.value, 0);
}

TEST_F(SliderTest, TrackPressAtStepOneJumpsToThePointer) {
    Create(slider, 0, 1000, 0, 1);
    PressAt(L + 13 + 120, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 497);  // trunc(120 / 241 * 1000)
    EXPECT_EQ(ChangeNotices(), 1);
    ReleaseAt(L + 13 + 120, T + 18);
    PressAt(L + 262, T + 18);  // the press area reaches past the track's end
    EXPECT_FLOAT_EQ(slider.value, 1000);
}

TEST_F(SliderTest, TrackPressAtOtherStepsMovesOneStepTowardThePointer) {
    Create(slider, 800, 1200, 1000, 12.5f);
    PressAt(L + 250, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 1012.5f);
    ReleaseAt(L + 250, T + 18);
    PressAt(L + 20, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 1000);
    ReleaseAt(L + 20, T + 18);
    PressAt(L + 20, T + 40);  // below the track
    EXPECT_FLOAT_EQ(slider.value, 1000);
    EXPECT_EQ(ChangeNotices(), 2);
}

TEST_F(SliderTest, DragMovesInWholeStepsFollowsThePointerOutsideAndEndsOnRelease) {
    Create(slider, 0, 100, 0, 10);
    PressAt(L + 15, T + 18);  // on the thumb
    EXPECT_TRUE(slider.dragging);
    MoveTo(L + 13 + 60, T + 18);  // 60 / 24.1 = 2.49 steps
    EXPECT_FLOAT_EQ(slider.value, 20);
    MoveTo(L + 13 + 70, T + 18);  // still two whole steps: no new notice
    EXPECT_EQ(ChangeNotices(), 1);
    MoveTo(L + 13 + 200, T + 300);  // below the control: the thumb still follows x
    EXPECT_FLOAT_EQ(slider.value, 80);
    ReleaseAt(L + 13 + 200, T + 300);
    EXPECT_FALSE(slider.dragging);
    MoveTo(L + 13 + 100, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 80);
}

TEST_F(SliderTest, DragAtStepOneFollowsThePointer) {
    Create(slider, 0, 241, 0, 1);
    PressAt(L + 15, T + 18);
    MoveTo(L + 13 + 77, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 77);
}

TEST_F(SliderTest, EmptyRangeDrawsAnEmptyTrackAndStaysAtItsValue) {
    SettingsTestFolder folder;
    CreateDrawn(folder, 100, 100, 100, 1);
    const QImage picture = host.Paint(L + 300, T + 60);
    EXPECT_EQ(qAlpha(picture.pixel(L + 13 + 100, T + 18)), 0);
    EXPECT_EQ(picture.pixel(L + 13 + 4, T + 20), qRgb(0, 0, 255));  // thumb at the left end
    PressAt(L + 13 + 100, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 100);
    slider.step = 12.5f;
    PressAt(L + 15, T + 18);
    MoveTo(L + 13 + 100, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 100);
}

TEST_F(SliderTest, TrackFillsUpToTheValueAndTheThumbFollows) {
    SettingsTestFolder folder;
    CreateDrawn(folder, 0, 100, 50, 1);
    const QImage picture = host.Paint(L + 300, T + 60);
    const int filled = 120;  // trunc(0.5 * 241)
    EXPECT_EQ(picture.pixel(L + 13 + filled - 1, T + 15), FrameColor(0));
    EXPECT_EQ(picture.pixel(L + 13 + filled + 4, T + 20), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(picture.pixel(L + 13 + filled + 20, T + 18)), 0);
    EXPECT_EQ(slider.thumbRect, (WindowRect{L + 13 + filled, T + 11, L + 22 + filled, T + 26}));
}

TEST_F(SliderTest, DisabledSliderAndItsArrowsIgnoreTheMouse) {
    Create(slider, 0, 100, 50, 1);
    slider.SetEnabled(false);
    ClickChild(slider.rightArrow);
    PressAt(L + 13 + 200, T + 18);
    EXPECT_FLOAT_EQ(slider.value, 50);
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(SliderTest, StepButtonsMoveByFiveAndTen) {
    CSuperSlidersStepping stepping;
    Create(stepping, 0, 1000, 500, 1);
    const struct {
        const CButtonEx& button;
        float expected;
    } cases[] = {
        {stepping.addFive, 505}, {stepping.addTen, 515}, {stepping.subFive, 510}, {stepping.subTen, 500}};
    for (const auto& c : cases) {
        ClickChild(c.button);
        EXPECT_FLOAT_EQ(stepping.value, c.expected) << c.button.controlId;
    }
    EXPECT_EQ(ChangeNotices(), 4);
    stepping.SetEnabled(false);
    ClickChild(stepping.addTen);
    EXPECT_FLOAT_EQ(stepping.value, 500);
}

}  // namespace
