// Apply and Default of the clock window: what goes to the card, and what the sliders show afterwards.

#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/FanCurveSettings.h"
#include "Zentrovia/fan/FanReadAlert.h"
#include "Zentrovia/overclock/ClockSettings.h"
#include "Zentrovia/overclock/VoltageSettings.h"
#include "gpu/GpuAccess.h"
#include "platform/MessageBox.h"

namespace {

bool ConfirmApply(void* boxOwner) {
    platform::MessageBoxRequest question;
    question.text = "You sure you want to apply the settings?";
    question.caption = "Warning";
    question.buttons = platform::MessageButtons::YesNo;
    question.owner = boxOwner;
    return platform::ShowMessageBox(question) == platform::MessageAnswer::Yes;
}

using SetClockOffset = GpuResult (*)(std::int32_t);

// Sends the slider's clock as an offset from `reference`. Accepted (a zero offset always counts as
// accepted), the slider shows the card's new clock setting, which becomes the applied value; refused, the
// slider goes back to the applied value.
void ApplyClockOffset(CSuperSliders& slider, int reference, SetClockOffset set,
                      std::int32_t PstatePair::*clock, int& applied) {
    const int target = static_cast<int>(slider.value);
    const int offset = target - reference;
    if (set(offset).ok() || offset == 0) {
        PstatePair now{};
        // Accepted but unreadable: the clock sent is the best account of the card.
        applied = ReadPstateClocks(g_gpuAccess, now, 0).ok() ? now.*clock : target;
    }
    slider.SetValue(static_cast<float>(applied));
}

}  // namespace

bool ClockSettings::ApplySettings(void* boxOwner) {
    if (!ConfirmApply(boxOwner)) return false;
    ApplyClocks();
    if (controls_.powerTarget.enabled) ApplyPowerTarget();
    ApplyTemperatureTarget();
    if (voltage_ != nullptr) voltage_->Apply();
    ApplyFanMode();
    ShowSaveButtons(true);
    return true;
}

void ClockSettings::ApplyClocks() {
    PstatePair reference{};
    if (!ReadOffsetReferenceClocks(g_gpuAccess, reference)) {
        // Without the base clocks no offset can be worked out: nothing is sent.
        controls_.gpuClock.SetValue(static_cast<float>(applied_.gpuClock));
        controls_.memoryClock.SetValue(static_cast<float>(applied_.memoryClock));
        return;
    }
    ApplyClockOffset(controls_.gpuClock, reference.first, SetGpuClockOffset, &PstatePair::first,
                     applied_.gpuClock);
    ApplyClockOffset(controls_.memoryClock, reference.second, SetMemoryClockOffset, &PstatePair::second,
                     applied_.memoryClock);
}

void ClockSettings::ApplyPowerTarget() {
    const int target = static_cast<int>(controls_.powerTarget.value);
    if (SetPowerTarget(static_cast<std::uint32_t>(target)).ok()) {
        applied_.powerTarget = target;
    } else {
        controls_.powerTarget.SetValue(static_cast<float>(applied_.powerTarget));
    }
}

// A refused temperature target leaves the slider where the user put it.
void ClockSettings::ApplyTemperatureTarget() {
    const float target = controls_.temperatureTarget.value;
    if (SetTemperatureTarget(target, controls_.temperatureFlagOn.isChecked).ok()) {
        applied_.temperatureTarget = static_cast<int>(target);
    }
}

void ClockSettings::ApplyFanMode() {
    if (controls_.FanModeButton(FanMode::Automatic).isChecked) {
        RestoreFanDefault();
        FanState fanState{};
        ReportFanRead(ReadFanState(fanState));
        controls_.fan.SetValue(static_cast<float>(fanState.minimumLevel));
        controls_.fan.SetEnabled(false);
        StopCurveControl();
    } else if (controls_.FanModeButton(FanMode::Manual).isChecked) {
        const int level = static_cast<int>(controls_.fan.value);
        StopCurveControl();
        fan_.SetFixedLevel(level);
        applied_.fanLevel = level;
    } else if (controls_.FanModeButton(FanMode::UserDefined).isChecked) {
        controls_.fan.SetEnabled(false);
        fan_.fanControlState = 1;
        fan_.ApplyFanControl();
    }
}

void ClockSettings::StopCurveControl() {
    fan_.fanControlState = 0;
    // The in-memory copy follows the setting, so the close-time save does not turn curve control back on
    // at the next start.
    fan_.autoEnableFan = false;
    SettingsAccess settings;
    if (settings.OpenSettings(settingsFile_) && settings.WriteSettingText(kAutoEnableFanPath, "0")) {
        settings.SaveSettings();
    }
    fan_.ApplyFanControl();
}

void ClockSettings::RestoreDefaults() {
    ResetToDefaults();
    SetBaseVoltageDelta(0);
    LoadCardState(false);
    ThermalPolicyState thermal{};
    ReadThermalPolicy(thermal);
    SetTemperatureTarget(static_cast<float>(thermal.defaultTarget), controls_.temperatureFlagOn.isChecked);
    controls_.temperatureTarget.SetValue(static_cast<float>(thermal.defaultTarget));
    SetOverVoltageDelta(0);
    if (voltage_ != nullptr) voltage_->ShowDefaults();
    controls_.temperatureFlagOff.SetChecked(true);
    ClearTemperatureFlag();
    StopCurveControl();
}
