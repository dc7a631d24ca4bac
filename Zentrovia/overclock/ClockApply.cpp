// Apply and Default of the clock window: what goes to the card (tuning/CardTuning.h), and what the sliders
// show afterwards.

#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/FanReadAlert.h"
#include "Zentrovia/overclock/ClockSettings.h"
#include "Zentrovia/overclock/VoltageSettings.h"
#include "gpu/GpuAccess.h"
#include "platform/MessageBox.h"
#include "tuning/CardTuning.h"
#include "tuning/FanModeSettings.h"

namespace {

bool ConfirmApply(void* boxOwner) {
    platform::MessageBoxRequest question;
    question.text = "You sure you want to apply the settings?";
    question.caption = "Warning";
    question.buttons = platform::MessageButtons::YesNo;
    question.owner = boxOwner;
    return platform::ShowMessageBox(question) == platform::MessageAnswer::Yes;
}

}  // namespace

bool ClockSettings::ApplySettings(void* boxOwner) {
    if (!ConfirmApply(boxOwner)) return false;
    ApplyCardTargets();
    if (voltage_ != nullptr) voltage_->Apply();
    ApplyFanMode();
    ShowSaveButtons(true);
    return true;
}

// The clock sliders show the card's new clock settings, or go back to the applied values when refused; a
// refused power target goes back too, while a refused temperature target stays where the user put it.
void ClockSettings::ApplyCardTargets() {
    ClockTargets targets;
    targets.gpuClock = Truncated(controls_.gpuClock);
    targets.memoryClock = Truncated(controls_.memoryClock);
    if (controls_.powerTarget.enabled) targets.powerTarget = Truncated(controls_.powerTarget);
    targets.temperatureTarget = controls_.temperatureTarget.value;
    targets.temperatureFlag = controls_.temperatureFlagOn.isChecked;
    const TargetsOutcome outcome = ::ApplyCardTargets(targets, applied_);
    controls_.gpuClock.SetValue(static_cast<float>(applied_.gpuClock));
    controls_.memoryClock.SetValue(static_cast<float>(applied_.memoryClock));
    if (!outcome.powerTarget.ok()) controls_.powerTarget.SetValue(static_cast<float>(applied_.powerTarget));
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
        const int level = Truncated(controls_.fan);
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
    ClearAutoEnableFan(settingsFile_);
    fan_.ApplyFanControl();
}

void ClockSettings::RestoreDefaults() {
    const DefaultsOutcome outcome = RestoreCardDefaults();
    LoadCardState(false);
    controls_.temperatureTarget.SetValue(static_cast<float>(outcome.thermal.defaultTarget));
    if (voltage_ != nullptr) voltage_->ShowDefaults();
    controls_.temperatureFlagOff.SetChecked(true);
    StopCurveControl();
}
