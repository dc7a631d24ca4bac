#pragma once

#include <string>

#include "Zentrovia/overclock/OverclockControls.h"
#include "core/SettingsAccess.h"

class FanController;
class VoltageSettings;

// The clock window's behaviour, without the window: fills the sliders from the card, loads and stores the
// three profiles, applies the sliders to the card after a confirmation, puts the card back to its defaults,
// undoes unapplied changes, keeps the power and temperature targets linked, and hands the fan to the driver,
// to a fixed level or to the main window's curve control (`fan`). Nothing reaches the card but through
// Apply, Default and the voltage window's off switch.
class ClockSettings {
public:
    ClockSettings(ClockControls& controls, FanController& fan,
                  std::string settingsFile = SettingsAccess::kSettingsFile);

    // Slider ranges and values from the card. `init` (opening, another GPU) shows the fan's current level;
    // Default shows its minimum. A power policy that cannot be read disables the power slider.
    void LoadCardState(bool init);
    // Curve control is on in the main window, or, before it has been decided there, in the settings file.
    bool IsFanControlEnabled() const;

    // A profile button: the stored values into the sliders (nothing to the card) and manual fan mode.
    void ChooseProfile(int slot);
    void LoadProfile(int slot);
    // The Save button keeps the chosen profile button, or chooses One when none is.
    void KeepProfileChoice();
    // A save slot: the sliders into the profile, the voltages only while the voltage window is open; the
    // Save button and the slots hide again.
    void SaveProfile(int slot);

    // Asks first; false when the user did not answer Yes (nothing is then sent).
    bool ApplySettings(void* boxOwner);
    void RestoreDefaults();
    // The sliders back to the applied values; nothing to the card.
    void Cancel();

    // A fan-mode button: only manual lets the fan slider move.
    void ChooseFanMode(FanMode mode);
    // Selects the mode's button without touching the fan slider (the settings dialog's choice).
    void ShowFanMode(FanMode mode) { controls_.FanModeButton(mode).SetChecked(true); }

    // The link between the power and the temperature target, when the link toggle is on. The slider moved
    // by the program sends no change, so the two never chase each other.
    void OnLinkToggled() { OnPowerChanged(); }
    void OnPowerChanged();
    void OnTemperatureChanged();

    // The open voltage window's behaviour, or null while it is closed.
    void SetVoltageWindow(VoltageSettings* voltage) { voltage_ = voltage; }
    AppliedValues& Applied() { return applied_; }
    const AppliedValues& Applied() const { return applied_; }
    ClockControls& Controls() { return controls_; }

private:
    void ApplyCardTargets();
    void ApplyFanMode();
    // Curve control off in the main window and its auto-enable setting cleared.
    void StopCurveControl();
    void ShowSaveButtons(bool shown);

    ClockControls& controls_;
    FanController& fan_;
    std::string settingsFile_;
    AppliedValues applied_;
    VoltageSettings* voltage_ = nullptr;
};
