// The screenshot key on a Wayland desktop: the installed program under Xvfb (standing in for XWayland) with
// WAYLAND_DISPLAY set, and the tests' stand-in desktop portal on a private session bus.

#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>
#include <algorithm>
#include <cstdint>

#include "tests/e2e/E2eHarness.h"
#include "tests/support/StandInPortal.h"

namespace {

constexpr int kWidth = 475, kHeight = 440;
const QPoint kMonitorButton(346, 409);  // in the main window
const QRect kEye(149, 132, 174, 148);   // in the main window

uint32_t Le(const std::string& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// A screen-sized picture in which every pixel differs from its neighbours, unlike anything on the screen.
QImage KnownPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8)));
    return picture;
}

std::vector<std::string> ProgramLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Zentrovia: ")) lines.push_back(line);
    return lines;
}

class PortalScreenshotE2eTest : public ::testing::Test {
protected:
    // Starts the program with the stand-in answering screenshots as `screenshotMode` and waits until the
    // key is bound through it.
    void Start(const std::string& screenshotMode) {
        install.Write("program.log", "");
        install.SetSetting("/Zentrovia/UIDlg/SaveToFilePath", install.Path().string());
        const QString pictureFile = QString::fromStdString(install.File("desktop shot.png").string());
        ASSERT_TRUE(KnownPicture(x.ScreenSize()).save(pictureFile, "PNG"));
        portal.emplace(bus, std::vector<std::string>{
                                "--screenshot", screenshotMode, "--picture-uri",
                                QUrl::fromLocalFile(pictureFile).toString(QUrl::FullyEncoded).toStdString()});
        app.emplace(install, x, std::vector<std::string>{},
                    std::vector<std::string>{"WAYLAND_DISPLAY=wayland-zentrovia-test",
                                             "DBUS_SESSION_BUS_ADDRESS=" + bus.Address()});
        window = x.WaitForWindow(app->Pid(), "Zentrovia");
        ASSERT_TRUE(x.WaitForPainted(window));
        // The stored key, Ctrl+Shift+S, in the portal's form.
        ASSERT_TRUE(WaitUntil([&] {
            const auto record = portal->Record();
            return std::find(record.begin(), record.end(), "bound screenshot CTRL+SHIFT+s") != record.end();
        })) << app->Log()
            << portal->Log();
    }

    bool ScreenshotAsked() const {
        const auto record = portal->Record();
        return std::find(record.begin(), record.end(), "screenshot interactive=False") != record.end();
    }

    InstalledZentrovia install{"default.xml"};
    XServer x;
    PrivateSessionBus bus;
    std::optional<StandInPortal> portal;
    std::optional<ProgramRun> app;
    XWindowInfo window;
};

TEST_F(PortalScreenshotE2eTest, ThePortalsPictureInsideTheWindowIsWrittenAsBitmap) {
    Start("answer");
    const size_t linesBefore = ProgramLines(app->Log()).size();
    portal->Press();
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(install.File("Zentrovia.bmp")); }, 5s))
        << app->Log() << portal->Log();
    const std::string file = install.Read("Zentrovia.bmp");
    // The X screen of 24 bits keeps 32 bits per pixel, as the X11 way writes it.
    ASSERT_EQ(file.size(), 54u + 4u * kWidth * kHeight);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(Le(file, 2, 4), file.size());
    EXPECT_EQ(Le(file, 10, 4), 54u);
    EXPECT_EQ(Le(file, 14, 4), 40u);
    EXPECT_EQ(Le(file, 18, 4), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(Le(file, 22, 4), static_cast<uint32_t>(kHeight));
    EXPECT_EQ(Le(file, 28, 2), 32u);

    // Every pixel is the portal picture's at the same place on the screen (rows bottom-up, blue first).
    const QImage expected = KnownPicture(x.ScreenSize()).copy(window.frame);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = 54 + 4 * (static_cast<size_t>(kHeight - 1 - y) * kWidth + x);
            const QRgb pixel = qRgb(static_cast<uint8_t>(file[at + 2]), static_cast<uint8_t>(file[at + 1]),
                                    static_cast<uint8_t>(file[at]));
            wrong += pixel != expected.pixel(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ProgramLines(app->Log()).size(), linesBefore) << app->Log();
}

// A refusal and a portal that never answers each cost one line on standard error and no file; while the
// portal keeps silent the window goes on drawing and its buttons answer.
TEST_F(PortalScreenshotE2eTest, ARefusingOrSilentPortalLeavesNoFileAndOneLine) {
    struct Case {
        const char* mode;
        const char* line;
        std::chrono::seconds wait;
    };
    for (const Case& c :
         {Case{"refuse", "Zentrovia: the desktop took no screenshot: refused (response 2)", 5s},
          Case{"silent", "Zentrovia: the desktop took no screenshot: no answer within 25 s", 35s}}) {
        SCOPED_TRACE(c.mode);
        Start(c.mode);
        const size_t linesBefore = ProgramLines(app->Log()).size();
        portal->Press();
        ASSERT_TRUE(WaitUntil([&] { return ScreenshotAsked(); }, 5s)) << portal->Log();
        if (std::string(c.mode) == "silent") {
            const QImage eyeBefore = x.Grab(kEye.translated(window.frame.topLeft()));
            EXPECT_TRUE(
                WaitUntil([&] { return x.Grab(kEye.translated(window.frame.topLeft())) != eyeBefore; }, 2s))
                << "the window stopped drawing";
            x.Click(window, kMonitorButton.x(), kMonitorButton.y());
            x.WaitForWindow(app->Pid(), "Zentrovia Monitor", 5s);
        }
        EXPECT_TRUE(WaitUntil([&] { return ProgramLines(app->Log()).size() > linesBefore; }, c.wait))
            << app->Log();
        // Give a second line the time to come, if one would.
        std::this_thread::sleep_for(500ms);
        const auto lines = ProgramLines(app->Log());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + linesBefore, lines.end()),
                  std::vector<std::string>{c.line});
        EXPECT_FALSE(std::filesystem::exists(install.File("Zentrovia.bmp")));
        app.reset();
        portal.reset();
    }
}

}  // namespace
