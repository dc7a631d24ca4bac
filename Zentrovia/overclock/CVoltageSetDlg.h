#pragma once

#include <functional>

#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/overclock/OverclockControls.h"
#include "Zentrovia/overclock/VoltageSettings.h"

// The voltage window: the minimum voltage and the over-voltage with its on/off switch. The clock window
// opens it beside itself with its voltage button and applies, stores and cancels its values; this window
// itself sends only the over-voltage's return to 0 when it is switched off. It cannot be dragged; a close
// through the window manager goes to `requestClose`, the clock window's one way of closing it.
class CVoltageSetDlg : public CDialogBase {
public:
    CVoltageSetDlg(QWidget* clockWindow, AppliedValues& applied, std::function<void()> requestClose);

    // Left of the clock window (at `clockFrame`, screen coordinates), a little below its top; shown on top.
    void PlaceBeside(const platform::WindowRect& clockFrame);
    // The clock lock: all four controls.
    void SetLocked(bool locked);

    VoltageSettings& Settings() { return settings_; }

    VoltageControls voltageControls;

protected:
    void OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    bool InterceptPress(QPoint, QPoint) override { return false; }
    void closeEvent(QCloseEvent* event) override;

private:
    VoltageSettings settings_;
    std::function<void()> requestClose_;
};
