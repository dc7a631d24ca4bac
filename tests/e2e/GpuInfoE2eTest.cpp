#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "tests/e2e/E2eHarness.h"

namespace {

const char* const kPanelTitle = "Zentrovia GPU Information";
const QPoint kGpuInfoButton(346, 371);  // in the main window
const QPoint kMainCloseButton(435, 17);
// In the panel: the GPU selector's header, its first item, and the bus width, a fact that differs between
// the two GPUs of the card and is not refreshed.
const QPoint kSelectorHeader(200, 29);
const QPoint kFirstSelectorItem(200, 51);
const QRect kBusWidth(234, 76, 106, 19);

bool HandsTheFanBackOnGpu(const InstalledZentrovia& install, int gpu) {
    const auto lines = install.JournalLines();
    return std::any_of(lines.begin(), lines.end(), [gpu](const std::string& line) {
        return line.starts_with("SetCoolerLevels " + std::to_string(gpu) + " ");
    });
}

XWindowInfo OpenPanel(const XServer& x, const ProgramRun& app, const XWindowInfo& main) {
    x.Click(main, kGpuInfoButton.x(), kGpuInfoButton.y());
    const XWindowInfo panel = x.WaitForWindow(app.Pid(), kPanelTitle);
    EXPECT_TRUE(x.WaitForPainted(panel));
    return panel;
}

// The user opens the GPU information under the main window and picks the second GPU: the panel shows that
// GPU's facts, and the program works on it from then on, as a panel opened again and the fan handed back
// at exit show.
TEST(GpuInfoE2eTest, OpensUnderTheMainWindowAndPickingTheSecondGpuMakesItTheOneTheProgramWorksOn) {
    InstalledZentrovia install("two-gpus.xml");
    XServer x(QSize(1280, 1024));  // where the panel fits under the centred main window
    ProgramRun app(install, x);
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    ASSERT_TRUE(x.WaitForPainted(main));

    XWindowInfo panel = OpenPanel(x, app, main);
    EXPECT_EQ(panel.frame,
              QRect(main.frame.left() + 15, main.frame.bottom() + 1 - 5, main.frame.width(), 238));
    const QRect busWidth = kBusWidth.translated(panel.frame.topLeft());
    const QImage firstGpuBusWidth = x.Grab(busWidth);

    x.Click(panel, kSelectorHeader.x(), kSelectorHeader.y());
    x.Click(panel, kFirstSelectorItem.x(), kFirstSelectorItem.y());
    ASSERT_TRUE(WaitUntil([&] { return x.Grab(busWidth) != firstGpuBusWidth; })) << app.Log();
    const QImage secondGpuBusWidth = x.Grab(busWidth);

    // Closed as a window manager closes it, the panel goes; opened again, it shows the second GPU.
    x.AskToClose(panel);
    ASSERT_TRUE(WaitUntil([&] { return x.Windows(app.Pid(), kPanelTitle).empty(); }, 5s));
    panel = OpenPanel(x, app, main);
    EXPECT_EQ(x.Grab(busWidth), secondGpuBusWidth);

    install.Write("simgpu.journal", "");
    x.Click(main, kMainCloseButton.x(), kMainCloseButton.y());
    EXPECT_EQ(app.WaitForExit(), 0) << app.Log();
    EXPECT_TRUE(HandsTheFanBackOnGpu(install, 1));
    EXPECT_FALSE(HandsTheFanBackOnGpu(install, 0));
}

}  // namespace
