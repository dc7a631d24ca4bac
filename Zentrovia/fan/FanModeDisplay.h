#pragma once

// The clock settings window's fan-mode buttons as the settings dialog drives them: when the dialog switches
// curve fan control on or off, the open clock window shows that mode (user-defined when on, auto when off)
// and redraws its fan-mode area. The clock window implements this; the fan page finds it among the main
// window's owned windows.
class FanModeDisplay {
public:
    virtual ~FanModeDisplay() = default;
    virtual void ShowCurveFanControl(bool on) = 0;
};
