// The main window on a real X server (Xvfb with openbox), on the simulated card: what reaches the screen
// through the direct X11 path and through Qt's backing store, and what the window does out of sight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
// clang-format off
#include <xcb/xcb.h>
// clang-format on

#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/QuickSight.h"
#include "platform/PicturePresenter.h"
#include "tests/controls/SkinnedWindowSupport.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"
#include "tests/support/XApplicationEnvironment.h"

using namespace platform;
using namespace mainlayout;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new XApplicationEnvironment("presentation_tests", true));

template <typename Condition>
bool ProcessEventsUntil(int milliseconds, Condition done) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void ProcessEventsFor(int milliseconds) {
    ProcessEventsUntil(milliseconds, [] { return false; });
}

// The window's own pixels as the X server keeps them, alpha included, read over a connection of the test's.
QImage WindowPixels(const QWidget& window) {
    xcb_connection_t* connection = xcb_connect(XApplicationEnvironment::Server().Display().c_str(), nullptr);
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window.winId()), 0, 0,
        static_cast<std::uint16_t>(window.width()), static_cast<std::uint16_t>(window.height()), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
    QImage pixels;
    if (reply != nullptr && reply->depth == 32) {
        pixels = QImage(xcb_get_image_data(reply), window.width(), window.height(),
                        QImage::Format_ARGB32_Premultiplied)
                     .copy();
    }
    free(reply);
    xcb_disconnect(connection);
    return pixels;
}

// Paints the whole window black behind the program's back, then asks the server to expose it again, as
// after another window covered it.
void SpoilAndExpose(const QWidget& window) {
    xcb_connection_t* connection = xcb_connect(XApplicationEnvironment::Server().Display().c_str(), nullptr);
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_gcontext_t context = xcb_generate_id(connection);
    const std::uint32_t black = 0xFF000000;
    xcb_create_gc(connection, context, id, XCB_GC_FOREGROUND, &black);
    const xcb_rectangle_t whole{0, 0, static_cast<std::uint16_t>(window.width()),
                                static_cast<std::uint16_t>(window.height())};
    xcb_poly_fill_rectangle(connection, id, context, 1, &whole);
    xcb_clear_area(connection, 1, id, 0, 0, 0, 0);
    xcb_free_gc(connection, context);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // all done
    xcb_disconnect(connection);
}

std::vector<std::string> CoolerSets(const CardSession& card) {
    std::vector<std::string> sets;
    for (const std::string& line : card.Journal()) {
        if (line.starts_with("SetCoolerLevels ")) sets.push_back(line);
    }
    return sets;
}

// A folder laid out as the installation, with the committed skin and the shipped settings; the current
// directory while the test runs.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        const std::filesystem::path source = SOURCE_DIR;
        std::filesystem::create_directory_symlink(source / "ImageRes", folder.File("ImageRes"));
        std::filesystem::create_directory_symlink(source / "font", folder.File("font"));
        WriteSettings(false);
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.File(""))));
        ASSERT_TRUE(card.Connect());
        qunsetenv("ZENTROVIA_PRESENT_THROUGH_QT");
    }
    // The shipped settings, with the fan curve on at kFanPeriodMs when asked.
    void WriteSettings(bool fanCurve) {
        std::ifstream shipped(std::filesystem::path(SOURCE_DIR) / "Zentrovia" / "Zentrovia.xml");
        std::string settings((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        if (fanCurve) {
            Replace(settings, "<EnableFan>0</EnableFan>", "<EnableFan>1</EnableFan>");
            Replace(settings, "<UpdateTime>2000</UpdateTime>",
                    "<UpdateTime>" + std::to_string(kFanPeriodMs) + "</UpdateTime>");
        }
        folder.Write("Zentrovia.xml", settings);
    }
    void TearDown() override {
        qunsetenv("ZENTROVIA_PRESENT_THROUGH_QT");
        QDir::setCurrent(previous);
    }
    static void Replace(std::string& text, const std::string& what, const std::string& with) {
        const auto at = text.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        text.replace(at, what.size(), with);
    }
    // The main window, shown and on the screen.
    std::unique_ptr<CZentroviaDlg> OpenMainWindow() {
        auto main = std::make_unique<CZentroviaDlg>();
        main->OnInitDialog();
        EXPECT_TRUE(ProcessEventsUntil(5000, [&] { return main->Seen(); }));
        ProcessEventsFor(100);
        return main;
    }

    static constexpr int kFanPeriodMs = 250;
    SettingsTestFolder folder;
    CardSession card{"frozen.xml"};
    QString previous;
};

// The picture on the screen after each of a row of eye ticks, the readouts' channels changed in between.
std::vector<QImage> ShownOverEyeTicks(CZentroviaDlg& main) {
    main.StopTimer(CZentroviaDlg::kEyeTimer);
    main.eye.currentFrame = 0;
    std::vector<QImage> shown;
    for (int tick = 0; tick < 14; ++tick) {
        if (tick == 5) main.quickSightRight = kQuickSightGpuVoltage;
        if (tick == 9) main.quickSightLeft = kQuickSightFanSpeed;
        const std::uint64_t before = PicturePresenter::PresentedPictures();
        main.SendWindowMessage(WM_TIMER, CZentroviaDlg::kEyeTimer, 0);
        EXPECT_TRUE(ProcessEventsUntil(5000, [&] { return PicturePresenter::PresentedPictures() > before; }));
        ProcessEventsFor(50);
        shown.push_back(WindowPixels(main));
        EXPECT_EQ(FirstDifference(main, shown.back(), main.ComposeWindow()), "") << "tick " << tick;
    }
    return shown;
}

TEST_F(PresentationTest, BothPathsShowTheSamePixelsOverTheEyesTicks) {
    auto direct = OpenMainWindow();
    EXPECT_TRUE(direct->testAttribute(Qt::WA_PaintOnScreen)) << "frames go to the X server directly";
    const std::vector<QImage> directly = ShownOverEyeTicks(*direct);
    direct.reset();

    qputenv("ZENTROVIA_PRESENT_THROUGH_QT", "1");
    auto throughQt = OpenMainWindow();
    EXPECT_FALSE(throughQt->testAttribute(Qt::WA_PaintOnScreen)) << "frames go through Qt's backing store";
    const std::vector<QImage> byQt = ShownOverEyeTicks(*throughQt);

    ASSERT_EQ(directly.size(), byQt.size());
    for (std::size_t tick = 0; tick < directly.size(); ++tick)
        EXPECT_EQ(FirstDifference(*throughQt, directly[tick], byQt[tick]), "") << "tick " << tick;
}

TEST_F(PresentationTest, AnExposedWindowIsPaintedAgain) {
    for (const bool throughQt : {false, true}) {
        if (throughQt) qputenv("ZENTROVIA_PRESENT_THROUGH_QT", "1");
        auto main = OpenMainWindow();
        main->StopTimer(CZentroviaDlg::kEyeTimer);
        ProcessEventsFor(100);
        const QImage picture = main->ComposeWindow();
        SpoilAndExpose(*main);
        ASSERT_NE(FirstDifference(*main, WindowPixels(*main), picture), "") << throughQt;
        EXPECT_TRUE(ProcessEventsUntil(5000, [&] {
            return FirstDifference(*main, WindowPixels(*main), picture) == "";
        })) << throughQt;
    }
}

TEST_F(PresentationTest, OutOfSightNothingIsComposedWhileTheFanCurveKeepsItsPeriod) {
    WriteSettings(true);
    auto main = OpenMainWindow();
    main->closeToTray = true;
    struct Case {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        // Minimised and hidden at once, the window sometimes comes back from "Show" still iconified by
        // openbox; the user then restores it from the taskbar, as the test does.
        {"closed to the tray", [&] { main->SendWindowMessage(WM_COMMAND, kCloseButton, 0); },
         [&] {
             main->SendWindowMessage(WM_COMMAND, kMenuShow, 0);
             if (!ProcessEventsUntil(2000, [&] { return main->Seen(); })) main->showNormal();
         }},
        {"minimised", [&] { main->SendWindowMessage(WM_COMMAND, kMinimiseButton, 0); },
         [&] { main->showNormal(); }},
    };
    constexpr int kWatchMs = 3000;
    const auto fanSetsOver = [&](int milliseconds) {
        const std::size_t before = CoolerSets(card).size();
        ProcessEventsFor(milliseconds);
        return static_cast<int>(CoolerSets(card).size() - before);
    };
    for (const Case& c : cases) {
        std::uint64_t presented = PicturePresenter::PresentedPictures();
        const int shownSets = fanSetsOver(kWatchMs);
        EXPECT_GT(PicturePresenter::PresentedPictures(), presented + 10) << c.name << ": the eye moves";

        c.leave();
        ASSERT_TRUE(ProcessEventsUntil(5000, [&] { return !main->Seen(); })) << c.name;
        ProcessEventsFor(100);
        presented = PicturePresenter::PresentedPictures();
        const int eyeFrame = main->eye.currentFrame;
        const int hiddenSets = fanSetsOver(kWatchMs);
        EXPECT_EQ(PicturePresenter::PresentedPictures(), presented) << c.name;
        EXPECT_EQ(main->eye.currentFrame, eyeFrame) << c.name;
        // The same count as while the window was seen, give or take a tick at either end.
        EXPECT_GT(shownSets, 0) << c.name;
        EXPECT_NEAR(hiddenSets, shownSets, 2) << c.name;

        // Seen again, the window shows the eye one frame on at once, without waiting for the eye's period.
        c.comeBack();
        ASSERT_TRUE(ProcessEventsUntil(5000, [&] { return main->Seen(); })) << c.name;
        EXPECT_EQ(main->eye.currentFrame, (eyeFrame + 1) % main->eye.frameCount) << c.name;
        EXPECT_TRUE(ProcessEventsUntil(5000, [&] {
            return PicturePresenter::PresentedPictures() > presented;
        })) << c.name;
    }
}

}  // namespace
