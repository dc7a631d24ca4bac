#include "Zentrovia/fan/FanController.h"

#include "Zentrovia/core/SettingsAccess.h"
#include "Zentrovia/fan/FanCurveSettings.h"
#include "platform/TimerPeriod.h"

FanController::FanController(FanTimer& timer, FanDevice& device, std::string settingsFile)
    : timer_(timer), device_(device), settingsFile_(std::move(settingsFile)) {}

bool FanController::ReloadCurveAndPeriod() {
    SettingsAccess access;
    return access.OpenSettings(settingsFile_) && ReadFanCurve(access, fanCurve_) &&
           access.ReadSettingDecimal(kFanUpdateTimePath, fanUpdatePeriod_);
}

void FanController::ApplyFanControl() {
    if (fanControlState == 1) {
        // A half-read curve must not drive the fan (a missing map would read as all zeros).
        if (!ReloadCurveAndPeriod()) return;
        timer_.StartFanTimer(platform::ClampTimerPeriod(fanUpdatePeriod_));
        fanTimerRunning_ = true;
        return;
    }
    if (!fanTimerRunning_) return;
    timer_.StopFanTimer();
    fanTimerRunning_ = false;
    device_.RestoreDefault();
}

void FanController::FanControlTick() {
    const std::optional<int> temperature = device_.ReadTemperature();
    if (!temperature) return;
    device_.SetLevel(ComputeFanSpeed(fanCurve_, *temperature));
}
