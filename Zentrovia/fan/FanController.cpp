#include "Zentrovia/fan/FanController.h"

#include "Zentrovia/fan/FanCurveSettings.h"
#include "core/SettingsAccess.h"
#include "platform/TimerPeriod.h"

FanController::FanController(FanTimer& timer, FanDevice& device, std::string settingsFile)
    : timer_(timer), device_(device), settingsFile_(std::move(settingsFile)) {}

bool FanController::ReloadCurveAndPeriod() {
    // Read aside and taken whole, so a running timer never drives the fan from a mix of old and new points.
    FanCurve curve = fanCurve_;
    int period = fanUpdatePeriod_;
    SettingsAccess access;
    if (!access.OpenSettings(settingsFile_) || !ReadFanCurve(access, curve) ||
        !access.ReadSettingDecimal(kFanUpdateTimePath, period)) {
        return false;
    }
    fanCurve_ = curve;
    fanUpdatePeriod_ = period;
    return true;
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
