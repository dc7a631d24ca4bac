#pragma once

#include <QIcon>
#include <functional>
#include <memory>
#include <string>

#include "Zentrovia/controls/CAnimation.h"
#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CCheckButtonEx.h"
#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/controls/CProgressbar.h"
#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/GpuFanDevice.h"
#include "platform/GlobalHotKey.h"

class QSystemTrayIcon;
class QMenu;
class SettingsAccess;
class CZentroviaDlg;

// The windows the main window opens and the start-up update check, supplied by the program as those
// pieces exist. Each factory builds the window owned by (parented to) the main window.
struct MainWindowParts {
    std::function<CDialogBase*(CZentroviaDlg* owner)> makeGpuInfoWindow;
    std::function<CDialogBase*(CZentroviaDlg* owner)> makeClockWindow;
    std::function<CDialogBase*(CZentroviaDlg* owner)> makeMonitorWindow;
    std::function<void(CZentroviaDlg& owner)> runSettingsDialog;
    std::function<void(SettingsAccess& settings, CZentroviaDlg& owner)> runStartupUpdateCheck;
};

// The program's main window: the eye, the two quick-sight readouts, the buttons that open the other windows,
// the notification-area icon, the screenshot hot key and the fan-curve timer. Closing it (button, system
// close, the icon's "Close", a termination signal) runs SaveAndCleanUp and ends the program's run.
class CZentroviaDlg : public CDialogBase, private FanTimer {
public:
    // Command ids of the controls, of the icon menu and of the owned windows' close reports.
    enum : unsigned {
        kCloseButton = 3000,
        kMinimiseButton = 3001,
        kSettingsButton = 3002,
        kClockLockButton = 3003,
        kGpuInfoButton = 3005,
        kOverclockButton = 3006,
        kMonitorButton = 3007,
        kEye = 3008,
        kLeftReadout = 2001,
        kRightReadout = 2002,
        kMenuClose = 32772,
        kMenuShow = 32773,
        kGpuInfoClosing = 1025,
        kClockWindowClosing = 1026,
        kMonitorClosing = 1027,
    };
    static constexpr unsigned kEyeTimer = 500;
    static constexpr unsigned kEyePeriodMs = 150;
    static constexpr int kWidth = 475;
    static constexpr int kHeight = 440;

    explicit CZentroviaDlg(MainWindowParts parts = {});
    ~CZentroviaDlg() override;

    void OnInitDialog();
    // False when the settings file failed at some key; what was read before it stays in force.
    bool LoadStartupSettings();
    void UpdateQuickSight(bool refresh);
    void ShowTrayIcon(bool add);
    // Writes "EnableFan" and hands the fan back to the driver; false when the settings file failed.
    bool SaveAndCleanUp();
    void TakeScreenshot();
    // Registers the screenshot key again (the settings dialog after a change); stored-form modifiers.
    bool RegisterHotKey(int virtualKeyCode, int storedModifiers);
    void UnregisterHotKey() { hotKey_.Unregister(); }

    platform::LResult WindowProc(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

private:
    GpuFanDevice fanDevice_;  // before fanControl, which keeps a reference to it

public:
    std::string screenshotFolder;
    bool startHidden = false;
    bool closeToTray = false;
    int quickSightLeft = 0;
    int quickSightRight = 0;
    CDialogBase* gpuInfoWindow = nullptr;
    CDialogBase* clockWindow = nullptr;
    CDialogBase* monitorWindow = nullptr;
    // fanControlState, autoEnableFan, ApplyFanControl, FanControlTick and the curve live here.
    FanController fanControl;

    CAnimation eye;
    CButtonEx closeButton, minimiseButton, settingsButton;
    CCheckButtonEx clockLockButton;
    CButtonEx gpuInfoButton, overclockButton, monitorButton;
    CProgressbar leftReadout, rightReadout;

protected:
    void OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    void OnTimer(unsigned timerId) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void StartFanTimer(int periodMs) override { StartTimer(FanController::kTimerId, periodMs); }
    void StopFanTimer() override { StopTimer(FanController::kTimerId); }

    void CreateControls();
    void CloseToTray();
    void ShowFromTray();
    void OpenOwnedWindow(CDialogBase*& window, const std::function<CDialogBase*(CZentroviaDlg*)>& make);
    void CloseOwnedWindow(CDialogBase*& window);
    void FollowWithOwnedWindows();

    MainWindowParts parts_;
    platform::GlobalHotKey hotKey_;
    QIcon icon_;
    std::unique_ptr<QMenu> trayMenu_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    bool runEnded_ = false;
};
