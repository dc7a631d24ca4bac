#include "Zentrovia/overclock/ClockSettings.h"

#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/FanCurveSettings.h"
#include "Zentrovia/fan/FanReadAlert.h"
#include "Zentrovia/overclock/VoltageSettings.h"
#include "core/SettingValues.h"
#include "gpu/GpuAccess.h"
#include "tuning/ClockTargets.h"
#include "tuning/OverclockProfile.h"

namespace {

void SetRangeAndValue(CSuperSliders& slider, const TargetRange& range, int value) {
    slider.SetRange(static_cast<float>(range.minimum), static_cast<float>(range.maximum));
    slider.SetValue(static_cast<float>(value));
}

void SetStored(CSuperSliders& slider, int stored) {
    if (stored != 0) slider.SetValue(static_cast<float>(stored));
}

}  // namespace

ClockSettings::ClockSettings(ClockControls& controls, FanController& fan, std::string settingsFile)
    : controls_(controls), fan_(fan), settingsFile_(std::move(settingsFile)) {}

void ClockSettings::LoadCardState(bool init) {
    const CardTuningState card = ReadCardTuningState();
    ReportFanRead(card.fanRead);
    SetRangeAndValue(controls_.gpuClock, card.GpuClockRange(), card.clocks.first);
    SetRangeAndValue(controls_.memoryClock, card.MemoryClockRange(), card.clocks.second);
    applied_.gpuClock = card.clocks.first;
    applied_.memoryClock = card.clocks.second;

    SetRangeAndValue(controls_.fan, card.FanRange(),
                     static_cast<int>(init ? card.fan.currentLevel : card.fan.minimumLevel));
    applied_.fanLevel = static_cast<int>(card.fan.minimumLevel);

    if (card.powerRead) {
        SetRangeAndValue(controls_.powerTarget, card.PowerRange(),
                         static_cast<int>(card.power.currentTarget));
    }
    // Without a power policy Apply has no power target to send, until the card state is loaded again.
    controls_.powerTarget.SetEnabled(card.powerRead);
    applied_.powerTarget = static_cast<int>(card.power.currentTarget);

    SetRangeAndValue(controls_.temperatureTarget, card.TemperatureRange(), card.thermal.currentTarget);
    applied_.temperatureTarget = card.thermal.currentTarget;
    (card.thermal.flag == 1 ? controls_.temperatureFlagOn : controls_.temperatureFlagOff).SetChecked(true);

    ShowFanMode(IsFanControlEnabled() ? FanMode::UserDefined : FanMode::Automatic);
    controls_.fan.SetEnabled(false);
}

bool ClockSettings::IsFanControlEnabled() const {
    if (fan_.fanControlState != -1) return fan_.fanControlState != 0;
    SettingsAccess settings;
    std::string text;
    // A file that cannot be read says nothing about the fan: curve control is not assumed.
    return settings.OpenSettings(settingsFile_) && settings.ReadSettingText(kEnableFanPath, text) &&
           FlagSetting(text);
}

void ClockSettings::ChooseProfile(int slot) {
    LoadProfile(slot);
    ShowFanMode(FanMode::Manual);
}

void ClockSettings::LoadProfile(int slot) {
    const auto profile = ReadOverclockProfile(settingsFile_, slot);
    if (!profile) return;
    SetStored(controls_.gpuClock, profile->gpuClock);
    SetStored(controls_.memoryClock, profile->memoryClock);
    SetStored(controls_.fan, profile->fanSpeed);
    SetStored(controls_.powerTarget, profile->tdp);
    SetStored(controls_.temperatureTarget, profile->gpuTemp);
    if (voltage_ != nullptr) voltage_->LoadProfileValues(profile->gpuVoltageMax, profile->gpuVoltageMin);
}

void ClockSettings::KeepProfileChoice() {
    for (CCheckButtonEx& button : controls_.profiles) button.SetChecked(false);
}

void ClockSettings::SaveProfile(int slot) {
    OverclockProfile profile;
    profile.gpuClock = Truncated(controls_.gpuClock);
    profile.memoryClock = Truncated(controls_.memoryClock);
    profile.fanSpeed = Truncated(controls_.fan);
    profile.tdp = Truncated(controls_.powerTarget);
    profile.gpuTemp = Truncated(controls_.temperatureTarget);
    if (voltage_ != nullptr) {
        profile.gpuVoltageMax = Truncated(voltage_->Controls().overVoltage);
        profile.gpuVoltageMin = Truncated(voltage_->Controls().minimumVoltage);
    }
    WriteOverclockProfile(settingsFile_, slot, profile, voltage_ != nullptr);
    ShowSaveButtons(false);
}

void ClockSettings::Cancel() {
    controls_.gpuClock.SetValue(static_cast<float>(applied_.gpuClock));
    controls_.memoryClock.SetValue(static_cast<float>(applied_.memoryClock));
    controls_.fan.SetValue(static_cast<float>(applied_.fanLevel));
    controls_.powerTarget.SetValue(static_cast<float>(applied_.powerTarget));
    controls_.temperatureTarget.SetValue(static_cast<float>(applied_.temperatureTarget));
    if (voltage_ != nullptr) voltage_->Cancel();
}

void ClockSettings::ChooseFanMode(FanMode mode) { controls_.fan.SetEnabled(mode == FanMode::Manual); }

void ClockSettings::OnPowerChanged() {
    LinkedTargets linked{};
    if (controls_.LinkOn() && PowerToTemperature(controls_.powerTarget.value, linked)) {
        controls_.temperatureTarget.SetValue(linked.temperatureC);
    }
}

void ClockSettings::OnTemperatureChanged() {
    LinkedTargets linked{};
    if (controls_.LinkOn() &&
        TemperatureToPower(controls_.temperatureTarget.value, controls_.powerTarget.value, linked)) {
        controls_.powerTarget.SetValue(linked.powerPercent);
    }
}

void ClockSettings::ShowSaveButtons(bool shown) {
    const int state = shown ? CControls::kShown : CControls::kHidden;
    controls_.save.Redraw(state);
    for (CButtonEx& slot : controls_.saveSlots) slot.Redraw(state);
}
