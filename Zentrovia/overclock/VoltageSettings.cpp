#include "Zentrovia/overclock/VoltageSettings.h"

#include <cmath>

#include "gpu/GpuAccess.h"
#include "platform/MessageBox.h"

namespace {

float Millivolts(std::int32_t microvolts) { return static_cast<float>(microvolts) / 1000.0f; }

bool AcceptOverVoltageWarning(void* boxOwner) {
    platform::MessageBoxRequest warning;
    warning.text =
        "Enabling this function may cause unpredictable damages to your graphics card. And they are not "
        "covered under any Vantorel product warranty and may not be covered by your graphics card or system "
        "manufacturer's warranty.";
    warning.caption = "Warning";
    warning.buttons = platform::MessageButtons::YesNo;
    warning.owner = boxOwner;
    return platform::ShowMessageBox(warning) == platform::MessageAnswer::Yes;
}

}  // namespace

VoltageSettings::VoltageSettings(VoltageControls& controls, AppliedValues& applied)
    : controls_(controls), applied_(applied) {}

void VoltageSettings::Initialise() {
    controls_.minimumVoltage.step = kStepMV;
    controls_.overVoltage.step = kStepMV;
    controls_.overVoltageOff.SetChecked(true);
    controls_.overVoltage.SetEnabled(false);
    LoadVoltageSliders();
}

void VoltageSettings::LoadVoltageSliders() {
    VoltageRanges ranges{};
    ReadVoltageRanges(ranges);
    CSuperSliders& minimum = controls_.minimumVoltage;
    minimum.SetRange(Millivolts(ranges.minimumDeltaMagnitudeUV), Millivolts(ranges.maximumUV));
    minimum.SetValue(Millivolts(ranges.baseUV));
    applied_.minVoltage = Millivolts(ranges.baseUV);

    OverVoltageRange over{};
    CSuperSliders& overVoltage = controls_.overVoltage;
    if (!ReadOverVoltageRange(over)) {
        overVoltage.SetEnabled(false);
        return;
    }
    overVoltage.SetRange(Millivolts(over.minimumDeltaUV), Millivolts(over.maximumDeltaUV));
    overVoltage.SetValue(Millivolts(over.currentDeltaUV));
    applied_.maxVoltage = Millivolts(over.currentDeltaUV);
    if (over.currentDeltaUV != 0) {
        controls_.overVoltageOn.SetChecked(true);
        overVoltage.SetEnabled(true);
    }
}

void VoltageSettings::SwitchOn(void* boxOwner) {
    if (AcceptOverVoltageWarning(boxOwner)) {
        controls_.overVoltage.SetEnabled(true);
        return;
    }
    controls_.overVoltageOff.SetChecked(true);
    controls_.overVoltage.SetEnabled(false);
}

void VoltageSettings::SwitchOff() {
    SetOverVoltageDelta(0);
    controls_.overVoltage.SetValue(0);
    controls_.overVoltage.SetEnabled(false);
}

void VoltageSettings::Apply() {
    ApplyMinimumVoltage();
    if (OverVoltageOn()) ApplyOverVoltage();
}

// The slider's voltage less the magnitude of P0's minimum delta goes to the card as the base-voltage delta;
// a voltage at or below that magnitude sends 0, after which the slider shows the card's base voltage.
void VoltageSettings::ApplyMinimumVoltage() {
    CSuperSliders& slider = controls_.minimumVoltage;
    VoltageRanges ranges{};
    ReadVoltageRanges(ranges);
    const float requestedUV = slider.value * 1000.0f;
    const float delta = std::trunc(requestedUV) > static_cast<float>(ranges.minimumDeltaMagnitudeUV)
                            ? requestedUV - static_cast<float>(ranges.minimumDeltaMagnitudeUV)
                            : 0.0f;
    const bool accepted = SetBaseVoltageDelta(static_cast<std::int32_t>(delta)).ok();
    if (delta == 0.0f) {
        VoltageRanges now{};
        ReadVoltageRanges(now);
        slider.SetValue(Millivolts(now.baseUV));
    }
    if (accepted || delta == 0.0f) {
        applied_.minVoltage = slider.value;
    } else {
        slider.SetValue(applied_.minVoltage);
    }
}

void VoltageSettings::ApplyOverVoltage() {
    CSuperSliders& slider = controls_.overVoltage;
    const float delta = slider.value * 1000.0f;
    if (SetOverVoltageDelta(static_cast<std::int32_t>(delta)).ok() || delta == 0.0f) {
        applied_.maxVoltage = slider.value;
    } else {
        slider.SetValue(applied_.maxVoltage);
    }
}

void VoltageSettings::Cancel() {
    controls_.minimumVoltage.SetValue(applied_.minVoltage);
    controls_.overVoltage.SetValue(applied_.maxVoltage);
}

void VoltageSettings::ShowDefaults() {
    controls_.overVoltageOff.SetChecked(true);
    LoadVoltageSliders();
    controls_.overVoltage.SetEnabled(false);
}

void VoltageSettings::LoadProfileValues(int maxVoltage, int minVoltage) {
    if (maxVoltage != 0) {
        controls_.overVoltage.SetValue(static_cast<float>(maxVoltage));
        controls_.overVoltageOn.SetChecked(true);
    }
    if (minVoltage != 0) controls_.minimumVoltage.SetValue(static_cast<float>(minVoltage));
}
