#pragma once

#include <string>

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CCheckButtonEx.h"
#include "Zentrovia/overclock/ClockSettings.h"
#include "Zentrovia/overclock/ClockSettingsWindow.h"
#include "Zentrovia/overclock/ClockWindowLayout.h"
#include "Zentrovia/overclock/OverclockControls.h"
#include "core/SettingsAccess.h"

class CVoltageSetDlg;
class FanController;

// The clock settings window: sliders for the GPU and memory clocks, the fan, the power and temperature
// targets, the three profiles, the fan modes, and the voltage window it opens. Its behaviour is
// ClockSettings; this window places the controls and turns their commands into that behaviour. It sits left
// of its owner (the main window), follows it there, cannot be dragged, and reports its close button to the
// owner with WM_COMMAND 1026; the owner destroys it.
class CClockSetDlg : public ClockSettingsWindow {
public:
    // Reads the card into the sliders and, with an owner, opens beside it. `fan` is the main window's curve
    // control.
    CClockSetDlg(platform::MessageWindow* owner, FanController& fan,
                 const std::string& settingsFile = SettingsAccess::kSettingsFile);
    ~CClockSetDlg() override;

    // Places the window left of `ownerFrame` (screen coordinates), level with its top, shown on top; an open
    // voltage window follows.
    void PlaceBeside(const platform::WindowRect& ownerFrame);
    void FollowOwner(const platform::WindowRect& ownerFrame) override { PlaceBeside(ownerFrame); }

    void SetLocked(bool locked) override;
    void ShowCurveControl(bool on) override;
    void ReloadFromCard() override;

    ClockSettings& Settings() { return settings_; }
    // The open voltage window, or null.
    CVoltageSetDlg* VoltageWindow() const { return voltageWindow_; }

    CButtonEx closeButton;
    CButtonEx applyButton;
    CButtonEx defaultButton;
    CButtonEx cancelButton;
    CCheckButtonEx voltageButton;
    ClockControls settingControls;

protected:
    void OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    // Not dragged by its background: it moves only with the main window.
    bool InterceptPress(QPoint, QPoint) override { return false; }
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Every control in creation order (clocklayout::ControlIndex).
    CControls* Control(int index);
    void ToggleVoltageWindow();
    void CloseVoltageWindow();

    platform::MessageWindow* owner_;
    ClockSettings settings_;
    CVoltageSetDlg* voltageWindow_ = nullptr;  // a child window: never outlives this one
};
