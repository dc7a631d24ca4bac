#pragma once

#include <optional>
#include <string>

#include "Zentrovia/fan/FanCurve.h"

// The window timer that drives the curve (timer id 10 of the main window).
class FanTimer {
public:
    virtual ~FanTimer() = default;
    // Starts the timer, or restarts it with a fresh period when it is running.
    virtual void StartFanTimer(int periodMs) = 0;
    virtual void StopFanTimer() = 0;
};

// The card's cooler as the controller uses it.
class FanDevice {
public:
    virtual ~FanDevice() = default;
    // The GPU temperature in degrees, or nothing when the driver could not read it.
    virtual std::optional<int> ReadTemperature() = 0;
    virtual void SetLevel(int percent) = 0;
    // Hands the cooler back to the driver's own policy.
    virtual void RestoreDefault() = 0;
};

// Curve fan control: while on, each timer tick reads the temperature and sets the fan to the curve's level.
// Callers set fanControlState (and autoEnableFan) and then call ApplyFanControl.
class FanController {
public:
    static constexpr int kTimerId = 10;

    FanController(FanTimer& timer, FanDevice& device, std::string settingsFile);

    int fanControlState = -1;  // -1 undecided, 0 off, 1 on
    bool autoEnableFan = false;

    // State 1: rereads curve and period from the settings file and (re)starts the timer; a failed read
    // leaves the timer, the curve and the period as they were. Otherwise stops a running timer and hands the
    // fan back to the driver.
    void ApplyFanControl();
    // One timer tick. A failed temperature read sets nothing rather than driving the fan from a made-up
    // value.
    void FanControlTick();
    // A fixed level the user chose (the clock settings window's manual mode). It goes through the same
    // device as the curve, so the close hands that fan back too.
    void SetFixedLevel(int percent) { device_.SetLevel(percent); }

    bool fanTimerRunning() const { return fanTimerRunning_; }
    const FanCurve& fanCurve() const { return fanCurve_; }
    int fanUpdatePeriod() const { return fanUpdatePeriod_; }

private:
    bool ReloadCurveAndPeriod();

    FanTimer& timer_;
    FanDevice& device_;
    std::string settingsFile_;
    bool fanTimerRunning_ = false;
    FanCurve fanCurve_;
    int fanUpdatePeriod_ = 0;
};
