#pragma once

#include <QIcon>
#include <functional>
#include <string>

#include "Zentrovia/controls/CAnimation.h"
#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CCheckButtonEx.h"
#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/controls/CProgressbar.h"
#include "Zentrovia/mainwindow/MainWindowFan.h"
#include "Zentrovia/mainwindow/MainWindowLayout.h"
#include "Zentrovia/mainwindow/MainWindowTray.h"
#include "Zentrovia/mainwindow/OwnedWindows.h"
#include "Zentrovia/mainwindow/ScreenshotKey.h"
#include "Zentrovia/overclock/ClockSettingsWindow.h"

class SettingsAccess;
class CZentroviaDlg;

// The windows the main window opens and the start-up update check, supplied by the program as those
// pieces exist. Each factory builds the window owned by (parented to) the main window.
struct MainWindowParts {
    std::function<CDialogBase*(CZentroviaDlg* owner)> makeGpuInfoWindow;
    std::function<ClockSettingsWindow*(CZentroviaDlg* owner)> makeClockWindow;
    std::function<CDialogBase*(CZentroviaDlg* owner)> makeMonitorWindow;
    std::function<void(CZentroviaDlg& owner)> runSettingsDialog;
    std::function<void(SettingsAccess& settings, CZentroviaDlg& owner)> runStartupUpdateCheck;
    // Called once the close handling has handed every fan back (the fan guardian's orderly-exit report);
    // not called when a hand-back failed.
    std::function<void()> fanHandedBack;
};

// The program's main window: the eye, the two quick-sight readouts and the buttons that open the other
// windows. Its jobs sit in parts it holds: the notification-area icon (MainWindowTray), the screenshot key
// (ScreenshotKey), the curve fan control (MainWindowFan), the windows it owns (OwnedWindows) and the
// settings it reads and writes (MainWindowSettings.h). Closing it (button, system close, the icon's "Close",
// a termination signal, the loss of the display) runs SaveAndCleanUp once and ends the program's run.
class CZentroviaDlg : public CDialogBase {
public:
    static constexpr unsigned kEyeTimer = 500;
    static constexpr unsigned kEyePeriodMs = 150;

    explicit CZentroviaDlg(MainWindowParts parts = {});
    ~CZentroviaDlg() override;

    void OnInitDialog();
    // False when the settings file failed at some key; what was read before it stays in force.
    bool LoadStartupSettings();
    void UpdateQuickSight(bool refresh);
    void ShowTrayIcon(bool add);
    // Writes "EnableFan" and hands the fan back to the driver, once; false when the settings file failed.
    bool SaveAndCleanUp();
    void TakeScreenshot() { screenshotKey.TakeScreenshot(); }
    // Registers the screenshot key again (the settings dialog after a change); stored-form modifiers.
    bool RegisterHotKey(int virtualKeyCode, int storedModifiers) {
        return screenshotKey.Register(virtualKeyCode, storedModifiers);
    }
    void UnregisterHotKey() { screenshotKey.Unregister(); }

    FanController& fanControl() { return fan_.Controller(); }
    // The open clock settings window, or null.
    ClockSettingsWindow* ClockWindow() const;

    platform::LResult WindowProc(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    bool startHidden = false;
    bool closeToTray = false;
    int quickSightLeft = 0;
    int quickSightRight = 0;
    ScreenshotKey screenshotKey;
    OwnedWindows ownedWindows;

    CAnimation eye;
    CButtonEx closeButton, minimiseButton, settingsButton;
    CCheckButtonEx clockLockButton;
    CButtonEx gpuInfoButton, overclockButton, monitorButton;
    CProgressbar leftReadout, rightReadout;

protected:
    void OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    void OnTimer(unsigned timerId) override { fan_.OnTimer(timerId); }
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void StartMinimised();
    void CloseToTray();
    void ShowFromTray();
    void OpenOwnedWindow(OwnedWindows::Slot slot, const std::function<CDialogBase*(CZentroviaDlg*)>& make);
    void CloseOwnedWindow(OwnedWindows::Slot slot);

    MainWindowParts parts_;
    MainWindowFan fan_;
    QIcon icon_;
    MainWindowTray tray_;
    bool cleanedUp_ = false;
    bool runEnded_ = false;
};
