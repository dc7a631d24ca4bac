#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "Zentrovia/mainwindow/ApplicationStart.h"
#include "Zentrovia/mainwindow/MainWindowLayout.h"
#include "Zentrovia/mainwindow/OwnedWindows.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "platform/MessageBox.h"
#include "tests/controls/SkinnedWindowSupport.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

using namespace platform;

namespace {

constexpr unsigned kCloseButtonId = 3000;
constexpr unsigned kBoxCommand = 77;

// An owned window: its close button reports to the owner; command 77 stands for a tick whose reading opens
// a message box, during which `duringBox` runs inside the box's own event loop.
class OwnedDialog : public RecordingDialog {
public:
    explicit OwnedDialog(bool withCloseButton) : RecordingDialog("") {
        if (withCloseButton) SetCloseButton(kCloseButtonId);
    }
    void FollowOwner(const WindowRect& ownerFrame) override { followed.push_back(ownerFrame); }

    std::function<void()> onCloseButton;
    std::function<void()> duringBox;
    std::vector<WindowRect> followed;
    bool tickFinished = false;

protected:
    void OnCommand(WParam wParam, LParam lParam) override {
        RecordingDialog::OnCommand(wParam, lParam);
        if (LowWord(wParam) == kCloseButtonId && onCloseButton) onCloseButton();
        if (LowWord(wParam) != kBoxCommand) return;
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
            duringBox();
            QTimer::singleShot(200, &box, &QEventLoop::quit);
        });
        box.exec();
        tickFinished = true;  // a member written after the box: the window must still exist here
    }
};

void ProcessEventsFor(int milliseconds) {
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
}

class OwnedWindowsTest : public ::testing::Test {
protected:
    OwnedDialog* Open(OwnedWindows::Slot slot, bool withCloseButton = true) {
        OwnedDialog* made = nullptr;
        EXPECT_TRUE(
            windows.Open(slot, [&]() -> CDialogBase* { return made = new OwnedDialog(withCloseButton); }));
        return made;
    }

    std::vector<OwnedWindows::Slot> reports;
    OwnedWindows windows{[this](OwnedWindows::Slot slot) { reports.push_back(slot); }};
};

// The close report is handled inside a message box opened by the window's own tick: the window goes at once
// from the screen and from its slot, but is deleted only after the tick has ended.
TEST_F(OwnedWindowsTest, WindowClosedDuringItsOwnTickIsDeletedAfterTheTick) {
    OwnedDialog* monitor = Open(OwnedWindows::Monitor);
    QPointer<OwnedDialog> alive(monitor);
    bool hiddenInBox = false;
    monitor->duringBox = [&] {
        windows.Close(OwnedWindows::Monitor);
        hiddenInBox = !monitor->isVisible();
        ProcessEventsFor(150);  // the box stays open a while: the deletion must still wait
        EXPECT_TRUE(alive) << "deleted under its own tick";
    };

    monitor->SendWindowMessage(WM_COMMAND, kBoxCommand, 0);

    ASSERT_TRUE(alive);
    EXPECT_TRUE(monitor->tickFinished);
    EXPECT_TRUE(hiddenInBox);
    EXPECT_EQ(windows.Window(OwnedWindows::Monitor), nullptr);
    ProcessEventsFor(200);
    EXPECT_FALSE(alive) << "deleted once the tick is over";
}

// A closed window waiting for deletion runs no more timers (no sampling, no log line).
TEST_F(OwnedWindowsTest, ClosedWindowRunsNoTimers) {
    OwnedDialog* monitor = Open(OwnedWindows::Monitor);
    QPointer<OwnedDialog> alive(monitor);
    monitor->StartTimer(5, 10);
    monitor->duringBox = [&] {
        windows.Close(OwnedWindows::Monitor);
        monitor->timerTicks.clear();
        ProcessEventsFor(100);
        EXPECT_TRUE(monitor->timerTicks.empty());
    };
    monitor->SendWindowMessage(WM_COMMAND, kBoxCommand, 0);
    ProcessEventsFor(200);
    EXPECT_FALSE(alive);
}

// The window manager's close goes the way of the window's close button; a window without one reports its
// slot's closing to the owner. Either way the window stays until the owner closes the slot.
TEST_F(OwnedWindowsTest, CloseThroughTheWindowManagerTakesTheCloseButtonPath) {
    OwnedDialog* monitor = Open(OwnedWindows::Monitor);
    OwnedDialog* info = Open(OwnedWindows::GpuInfo, false);
    monitor->onCloseButton = [&] { reports.push_back(OwnedWindows::Monitor); };

    EXPECT_FALSE(monitor->close());
    EXPECT_FALSE(info->close());
    QCoreApplication::processEvents();

    EXPECT_EQ(monitor->commands, std::vector<WParam>{kCloseButtonId});
    EXPECT_EQ(reports, (std::vector<OwnedWindows::Slot>{OwnedWindows::GpuInfo, OwnedWindows::Monitor}));
    EXPECT_EQ(windows.Window(OwnedWindows::Monitor), monitor);
    EXPECT_TRUE(monitor->isVisible());
}

TEST_F(OwnedWindowsTest, WindowsHideAndComeBackWithTheOwnerAndFollowIt) {
    OwnedDialog* monitor = Open(OwnedWindows::Monitor);
    OwnedDialog* info = Open(OwnedWindows::GpuInfo);
    info->hide();  // the user had it out of sight: it stays so

    windows.HideWithOwner();
    EXPECT_FALSE(monitor->isVisible());
    windows.ShowWithOwner();
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_FALSE(info->isVisible());

    windows.FollowOwner({10, 20, 485, 460});
    EXPECT_EQ(monitor->followed, (std::vector<WindowRect>{{10, 20, 485, 460}}));
}

TEST_F(OwnedWindowsTest, OpeningAnOpenSlotKeepsItsWindow) {
    OwnedDialog* monitor = Open(OwnedWindows::Monitor);
    EXPECT_TRUE(windows.Open(OwnedWindows::Monitor, {}));
    EXPECT_EQ(windows.Window(OwnedWindows::Monitor), monitor);
    EXPECT_FALSE(windows.Open(OwnedWindows::ClockSettings, {}));
    EXPECT_FALSE(windows.Open(OwnedWindows::ClockSettings, [] { return nullptr; }));
}

// The main window with its real monitor: the window manager's close takes the monitor's close button path
// (3000, then 1027 to the owner), and the monitor hides and comes back with the main window.
TEST(MainWindowOwnedMonitorTest, ClosesByItsButtonsPathAndFollowsTheOwnersVisibility) {
    MainWindowParts parts;
    parts.makeMonitorWindow = [](CZentroviaDlg* owner) -> CDialogBase* { return new CMonitorDlg(owner); };
    CZentroviaDlg main(std::move(parts));
    main.show();
    main.SendWindowMessage(WM_COMMAND, mainlayout::kMonitorButton, 0);
    QCoreApplication::processEvents();
    QPointer<CDialogBase> monitor = main.ownedWindows.Window(OwnedWindows::Monitor);
    ASSERT_TRUE(monitor);
    EXPECT_TRUE(monitor->isVisible());

    main.hide();
    EXPECT_FALSE(monitor->isVisible());
    main.show();
    EXPECT_TRUE(monitor->isVisible());

    EXPECT_FALSE(monitor->close());
    ProcessEventsFor(200);
    EXPECT_EQ(main.ownedWindows.Window(OwnedWindows::Monitor), nullptr);
    EXPECT_FALSE(monitor) << "closed and deleted, not merely hidden";
}

// The real sequence: the monitor's sampling tick reads a failing fan, the fan-read box opens, and while it
// stands the user's click on the monitor's close button reaches the main window, which closes the monitor.
// The monitor must outlive the tick that is still on the stack below the box.
TEST(MainWindowOwnedMonitorTest, MonitorClosedWhileItsFanReadBoxStandsOutlivesTheTick) {
    SettingsTestFolder folder;  // fan speed in the first graph, sampled first
    folder.Write(
        "Zentrovia.xml",
        "<Zentrovia><MonitoringDlg><RefreshRate>1000</RefreshRate><LogToFilePath>x.txt</LogToFilePath>"
        "<blLogToFile>0</blLogToFile><GPUClock>0</GPUClock><MemoryClock>0</MemoryClock>"
        "<GPUTemperature>0</GPUTemperature><GPUUsage>0</GPUUsage><MemoryUsage>0</MemoryUsage>"
        "<GPUVoltage>0</GPUVoltage><FanSpeed Max=\"100\" Min=\"0\">1</FanSpeed>"
        "</MonitoringDlg></Zentrovia>");
    CardSession card("failing-fan-reads.xml");
    ASSERT_TRUE(card.Connect());
    MainWindowParts parts;
    parts.makeMonitorWindow = [&](CZentroviaDlg* owner) -> CDialogBase* {
        return new CMonitorDlg(owner, folder.File("Zentrovia.xml"));
    };
    CZentroviaDlg main(std::move(parts));
    main.show();
    main.SendWindowMessage(WM_COMMAND, mainlayout::kMonitorButton, 0);
    QPointer<CDialogBase> monitor = main.ownedWindows.Window(OwnedWindows::Monitor);
    ASSERT_TRUE(monitor);

    bool closedButAliveInBox = false;
    card.onBox = [&](const MessageBoxRequest&) {
        monitor->PostWindowMessage(WM_COMMAND, CMonitorDlg::kCloseButton, 0);
        ProcessEventsFor(200);  // the box's own event loop
        closedButAliveInBox = monitor && main.ownedWindows.Window(OwnedWindows::Monitor) == nullptr;
    };
    monitor->SendWindowMessage(WM_TIMER, CMonitorDlg::kSamplingTimer, 0);
    ProcessEventsFor(300);

    ASSERT_EQ(card.boxes.size(), 1u);
    EXPECT_TRUE(closedButAliveInBox);
    EXPECT_FALSE(monitor) << "deleted once the tick was over";
}

// The primary screen of a desktop need not start at (0, 0).
TEST(MainWindowLayoutTest, OpensCentredOnThePrimaryScreenWhereverItLies) {
    EXPECT_EQ(mainlayout::OpeningPosition(QRect(0, 0, 1024, 768)), QPoint(512 - 237, 384 - 220));
    EXPECT_EQ(mainlayout::OpeningPosition(QRect(1280, 100, 1920, 1080)),
              QPoint(1280 + 960 - 237, 100 + 540 - 220));
    EXPECT_EQ(mainlayout::OpeningPosition(QRect(-1024, 0, 1024, 768)), QPoint(-1024 + 512 - 237, 384 - 220));
}

TEST(ApplicationStartTest, DriverMissingErrorIsTheStartupBox) {
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return MessageAnswer::Ok;
    });
    ShowDriverMissingError();
    SetMessageBoxHandler({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text,
        "The program can not start, your graphics card does not support or need to install the latest NVIDIA "
        "drivers");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes[0].owner, nullptr);
}

}  // namespace
