#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "tests/e2e/E2eHarness.h"

namespace {

const char* const kPanelTitle = "Zentrovia GPU Information";
const QPoint kOverclockButton(130, 409);  // in the main window
const QPoint kGpuInfoButton(346, 371);    // in the main window
const QPoint kBackground(100, 200);       // in the main window, on no control

// Share of a picture's pixels that are pure blue, the colour of the covering window.
double BlueShare(const QImage& picture) {
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) blue += (picture.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    return static_cast<double>(blue) / (picture.width() * picture.height());
}

class WindowManagerE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        x.StartWindowManager();
        app.emplace(install, x);
        main = x.WaitForWindow(app->Pid(), "Zentrovia");
        ASSERT_TRUE(x.WaitForPainted(main));
    }

    // Where the window manager shows the main window now.
    QPoint MainPosition() const { return x.WaitForWindow(app->Pid(), "Zentrovia").frame.topLeft(); }

    InstalledZentrovia install{"frozen.xml"};
    XServer x;
    std::optional<ProgramRun> app;
    XWindowInfo main;
};

// Dragged by its background under a window manager, the main window moves with the pointer and the GPU
// panel it owns goes along to its place under it, where it now fits on the screen.
TEST_F(WindowManagerE2eTest, TheMainWindowDraggedByItsBackgroundTakesItsPanelAlong) {
    x.Click(main, kGpuInfoButton.x(), kGpuInfoButton.y());
    x.WaitForWindow(app->Pid(), kPanelTitle);
    const QPoint start = MainPosition();
    const QPoint by(120, -150);
    const QPoint panelOffset(15, 440 - 5);  // right of the main window's left edge, overlapping its bottom

    x.Drag(main, kBackground, kBackground + by);
    EXPECT_TRUE(WaitUntil([&] { return MainPosition() == start + by; }))
        << "now at " << MainPosition().x() << "," << MainPosition().y();
    EXPECT_TRUE(WaitUntil([&] {
        return x.WaitForWindow(app->Pid(), kPanelTitle).frame.topLeft() - MainPosition() == panelOffset;
    }));
}

// The screenshot key brings the main window above every other window, where it stays when another window
// is activated.
TEST_F(WindowManagerE2eTest, TheScreenshotKeyKeepsTheMainWindowAboveOtherWindows) {
    ChildProcess cover({"display", "-title", "Cover", "-geometry", "+0+0", "-size", "1024x768", "xc:blue"},
                       WithDisplay(x, {}), install.Path(), install.File("cover.log"));
    const XWindowInfo coverWindow = x.WaitForWindow(XServer::kAnyProcess, "Cover");
    ASSERT_TRUE(WaitUntil([&] { return BlueShare(x.Grab(main.frame)) == 1.0; })) << "the cover is on top";

    x.Key("ctrl+shift+s");
    EXPECT_TRUE(WaitUntil([&] { return BlueShare(x.Grab(main.frame)) < 0.1; })) << "the main window came up";

    x.Activate(coverWindow);
    std::this_thread::sleep_for(500ms);  // what a window manager that lowered it would have shown by now
    EXPECT_LT(BlueShare(x.Grab(main.frame)), 0.1) << "the main window stays above the active cover";
}

// The settings dialog and the message boxes keep their size: the window manager offers no maximise.
TEST_F(WindowManagerE2eTest, FixedSizeDialogsOfferNoMaximise) {
    const auto Offers = [&](const XWindowInfo& window, const std::string& action) {
        std::vector<std::string> actions;
        EXPECT_TRUE(WaitUntil([&] { return !(actions = x.AllowedActions(window)).empty(); }));
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };

    x.Click(main, kMainWindowSettingsButton.x(), kMainWindowSettingsButton.y());
    const XWindowInfo dialog = x.WaitForWindow(app->Pid(), "Seting Properties");
    EXPECT_TRUE(Offers(dialog, "_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(Offers(dialog, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(Offers(dialog, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    x.FocusAndKey(dialog, "Escape");
    ASSERT_TRUE(WaitUntil([&] { return x.Windows(app->Pid(), "Seting Properties").empty(); }));

    x.Click(main, kOverclockButton.x(), kOverclockButton.y());
    const XWindowInfo box = x.WaitForWindow(app->Pid(), "Warning");
    EXPECT_TRUE(Offers(box, "_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(Offers(box, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(Offers(box, "_NET_WM_ACTION_MAXIMIZE_VERT"));
}

}  // namespace
