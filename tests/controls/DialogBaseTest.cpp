#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "Zentrovia/controls/CAnimation.h"
#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CSuperSliders.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/SkinnedWindowSupport.h"

using namespace platform;

namespace {

constexpr QRgb kOpaqueBackground = 0xFF404040;

// An 80 x 60 window whose left half is fully transparent; button A at (45, 5)-(60, 20), button B at
// (45, 30)-(60, 45), a hidden button C at (5, 5)-(20, 20).
class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage background = FilledImage(80, 60, kOpaqueBackground);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 40; ++x) background.setPixel(x, y, 0x00000000);
        }
        background.save(Path("back.png"));
        WriteStrip(folder, "a.png", 15, 15, 3);
        WriteStrip(folder, "b.png", 15, 15, 3);
        WriteStrip(folder, "c.png", 15, 15, 3);
        window = std::make_unique<RecordingDialog>(Path("back.png"));
        a.CreateIn(window.get(), 11, false, 45, 5, 60, 20, QString(), Path("a.png"));
        b.CreateIn(window.get(), 12, false, 45, 30, 60, 45, QString(), Path("b.png"));
        c.CreateIn(window.get(), 13, false, 5, 5, 20, 20, QString(), Path("c.png"));
        c.showState = CControls::kHidden;
    }
    QString Path(const char* name) const { return QString::fromStdString(folder.File(name)); }
    void ShowAt(QPoint position) {
        window->move(position);
        window->show();
        QCoreApplication::processEvents();
    }

    SettingsTestFolder folder;
    std::unique_ptr<RecordingDialog> window;
    CButtonEx a;
    CButtonEx b;
    CButtonEx c;
};

TEST_F(DialogBaseTest, PictureIsTheBackgroundWithTheShownControlsOverIt) {
    const QImage picture = window->ComposeWindow();
    EXPECT_EQ(picture.size(), QSize(80, 60));
    EXPECT_EQ(qAlpha(picture.pixel(30, 50)), 0);  // the desktop shows through
    EXPECT_EQ(picture.pixel(70, 50), kOpaqueBackground);
    EXPECT_EQ(FrameAt(picture, 50, 10), 0);
    EXPECT_EQ(FrameAt(picture, 50, 35), 0);
    EXPECT_EQ(qAlpha(picture.pixel(10, 10)), 0);  // hidden control
}

TEST_F(DialogBaseTest, WindowShapeLeavesOutTheFullyTransparentPixels) {
    EXPECT_TRUE(window->mask().contains(QPoint(70, 50)));
    EXPECT_TRUE(window->mask().contains(QPoint(40, 0)));
    EXPECT_FALSE(window->mask().contains(QPoint(39, 50)));
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
}

TEST_F(DialogBaseTest, MissingBackgroundStillDrawsTheControls) {
    window->backgroundPath = Path("gone.png");
    window->ShapeToBackground();
    EXPECT_TRUE(window->mask().isEmpty());  // no shape: the whole window
    const QImage picture = window->ComposeWindow();
    EXPECT_EQ(qAlpha(picture.pixel(70, 50)), 0);
    EXPECT_EQ(FrameAt(picture, 50, 10), 0);
}

TEST_F(DialogBaseTest, WithoutX11ThePictureStillReachesTheScreenThroughQt) {
    const std::uint64_t before = PicturePresenter::PresentedPictures();
    ShowAt(QPoint(100, 100));
    const QDeadlineTimer deadline(5000);
    while (PicturePresenter::PresentedPictures() == before && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window->testAttribute(Qt::WA_PaintOnScreen));
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    EXPECT_EQ(shown.pixel(70, 50), kOpaqueBackground);
    EXPECT_EQ(FrameAt(shown, 50, 10), 0);
}

TEST_F(DialogBaseTest, HoverRepaintsTheButtonAloneWithSkinFilesAsTheyAreNow) {
    ShowAt(QPoint(100, 100));
    // A's file is rewritten in place, B's too, and the background replaced by another file.
    FilledImage(45, 15, 0xFFFF0000).save(Path("a.png"));
    FilledImage(45, 15, 0xFF0000FF).save(Path("b.png"));
    FilledImage(80, 60, 0xFF00FF00).save(Path("back2.png"));
    std::rename(folder.File("back2.png").c_str(), folder.File("back.png").c_str());
    SendMouse(*window, QEvent::MouseMove, QPoint(50, 10), Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->LastPaintRegion(), QRegion(45, 5, 15, 15));
    const QImage& shown = window->LastComposedImage();
    EXPECT_EQ(shown.pixel(50, 10), 0xFFFF0000u);
    EXPECT_EQ(FrameAt(shown, 50, 35), 0) << "B is not repainted";
    EXPECT_EQ(shown.pixel(70, 50), kOpaqueBackground);

    // Composing the whole window shows every file as it is now.
    window->RepaintNow();
    EXPECT_EQ(window->LastPaintRegion(), QRegion(window->rect()));
    EXPECT_EQ(window->LastComposedImage().pixel(50, 35), 0xFF0000FFu);
    EXPECT_EQ(window->LastComposedImage().pixel(10, 50), 0xFF00FF00u);
}

TEST_F(DialogBaseTest, PointerLeavingTheWindowEndsTheHover) {
    ShowAt(QPoint(100, 100));
    SendMouse(*window, QEvent::MouseMove, QPoint(50, 10), Qt::NoButton);
    ASSERT_TRUE(a.hovered);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.get(), &leave);
    QCoreApplication::processEvents();
    EXPECT_FALSE(a.hovered);
    EXPECT_TRUE(a.mouseLeft);
    EXPECT_FALSE(window->HasMouseCapture());
    EXPECT_EQ(FrameAt(window->LastComposedImage(), 50, 10), 0);
}

TEST_F(DialogBaseTest, PressOutsideTheControlsDragsTheWindow) {
    ShowAt(QPoint(100, 100));
    const QPoint start = window->pos();
    SendMouse(*window, QEvent::MouseButtonPress, QPoint(70, 50), Qt::LeftButton);
    SendMouse(*window, QEvent::MouseMove, QPoint(100, 70), Qt::LeftButton);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    SendMouse(*window, QEvent::MouseButtonRelease, QPoint(70, 50), Qt::NoButton);
    EXPECT_FALSE(a.buttonDown);
    // After the release the mouse moves the window no more.
    SendMouse(*window, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

TEST_F(DialogBaseTest, PressOnAControlOrAHiddenControlsPlaceDoesNotDrag) {
    ShowAt(QPoint(100, 100));
    const QPoint start = window->pos();
    SendMouse(*window, QEvent::MouseMove, QPoint(50, 10), Qt::NoButton);
    SendMouse(*window, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton);
    EXPECT_TRUE(a.buttonDown);
    EXPECT_FALSE(window->backgroundPressed);
    SendMouse(*window, QEvent::MouseMove, QPoint(52, 12), Qt::LeftButton);
    SendMouse(*window, QEvent::MouseButtonRelease, QPoint(52, 12), Qt::NoButton);
    EXPECT_EQ(window->pos(), start);

    SendMouse(*window, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    SendMouse(*window, QEvent::MouseMove, QPoint(30, 30), Qt::LeftButton);
    EXPECT_EQ(window->pos(), start);
    EXPECT_FALSE(c.buttonDown);
    SendMouse(*window, QEvent::MouseButtonRelease, QPoint(30, 30), Qt::NoButton);

    QCoreApplication::processEvents();
    EXPECT_EQ(window->commands, std::vector<WParam>{11});
}

TEST_F(DialogBaseTest, TimersReachTheControlsFirstAndTicksArriveAsPostedCommands) {
    CAnimation eye;
    eye.CreateIn(window.get(), 3008, true, 0, 40, 10, 50, QString(), QString());
    EXPECT_EQ(window->TimerPeriod(CAnimation::kTimerId), 500u);
    window->SendWindowMessage(WM_TIMER, CAnimation::kTimerId, 0);
    EXPECT_EQ(eye.currentFrame, 1);
    EXPECT_EQ(window->timerTicks, std::vector<unsigned>{CAnimation::kTimerId});
    EXPECT_TRUE(window->commands.empty());  // posted, not yet handled
    QCoreApplication::processEvents();
    EXPECT_EQ(window->commands, std::vector<WParam>{MakeWParam(3008, WM_TIMER)});
}

TEST(SkinnedWindowSliderTest, ArrowClickReachesTheSliderAndTheWindowGetsBothCommandsInOrder) {
    RecordingDialog window(QStringLiteral("no-background.png"));
    window.resize(400, 200);
    CSuperSliders slider;
    slider.step = 12.5f;
    slider.minimum = 800;
    slider.maximum = 1200;
    slider.CreateIn(&window, 2000, true, 50, 50, 330, 100, QString(), QString());
    slider.SetValue(1150);
    window.show();
    const QPoint rightArrow(50 + 265, 50 + 18);
    SendMouse(window, QEvent::MouseMove, rightArrow, Qt::NoButton);
    SendMouse(window, QEvent::MouseButtonPress, rightArrow, Qt::LeftButton);
    SendMouse(window, QEvent::MouseButtonRelease, rightArrow, Qt::NoButton);
    EXPECT_FLOAT_EQ(slider.value, 1162.5f);
    EXPECT_TRUE(window.commands.empty());
    QCoreApplication::processEvents();
    // The slider's own click (the arrow lies on it), the arrow's click, then the change notice.
    EXPECT_EQ(window.commands, (std::vector<WParam>{2000, 3501, MakeWParam(2000, 1)}));
}

}  // namespace
