#pragma once

#include "Zentrovia/controls/CDialogBase.h"

// What the clock settings window offers the windows around it: the main window's clock lock, the settings
// dialog's fan-control choice and the GPU information window's change of GPU.
class ClockSettingsWindow : public CDialogBase {
public:
    using CDialogBase::CDialogBase;

    // Locks (disables) or unlocks every control but the close button and the save slots, and the open
    // voltage window's controls. A locked control is still painted but ignores the mouse.
    virtual void SetLocked(bool locked) = 0;
    // Shows curve control (the user-defined fan mode) or the driver's fan (automatic) as chosen elsewhere.
    virtual void ShowCurveControl(bool on) = 0;
    // Another GPU was selected: the sliders, and those of an open voltage window, from that card.
    virtual void ReloadFromCard() = 0;
};
