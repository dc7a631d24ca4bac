#pragma once

#include "Zentrovia/overclock/OverclockControls.h"

// The voltage window's behaviour: its two sliders from the card, the over-voltage switch with its warning,
// and the parts of the clock window's Apply, Cancel, Default and profiles that concern the two voltages.
// The clock window keeps the applied values; this writes the voltage ones.
class VoltageSettings {
public:
    static constexpr float kStepMV = 12.5f;

    VoltageSettings(VoltageControls& controls, AppliedValues& applied);

    // The window's opening: off selected, the over-voltage slider disabled, both sliders from the card.
    void Initialise();
    // Both sliders from the card. A card already running with an over-voltage gets on selected and the
    // slider enabled; one whose over-voltage cannot be read gets the slider disabled.
    void LoadVoltageSliders();

    // The on button: the over-voltage slider is enabled only when the user accepts the warning; otherwise
    // off is selected again. Nothing goes to the card.
    void SwitchOn(void* boxOwner);
    // The off button: the over-voltage goes back to 0 on the card at once, without Apply.
    void SwitchOff();
    bool OverVoltageOn() const { return controls_.overVoltageOn.isChecked; }

    // Apply, while the window is open: the minimum voltage as a base-voltage delta, then the over-voltage
    // when it is switched on. A refused value puts its slider back to the last accepted one.
    void Apply();
    void Cancel();
    // Default: off selected, the sliders from the card, the over-voltage slider disabled.
    void ShowDefaults();
    // Profile values in mV; 0 means not stored. A stored over-voltage also selects on.
    void LoadProfileValues(int maxVoltage, int minVoltage);

    VoltageControls& Controls() { return controls_; }
    const VoltageControls& Controls() const { return controls_; }

private:
    void ApplyMinimumVoltage();
    void ApplyOverVoltage();

    VoltageControls& controls_;
    AppliedValues& applied_;
};
