#pragma once

// Apply and Default as they reach the card, shared by the clock window and the command line. The window
// shows the outcome in its sliders; the command line reports it.

#include "gpu/GpuAccess.h"
#include "tuning/ClockTargets.h"

// The values last accepted by the card (or loaded from it): Cancel puts them back into the sliders, and Apply
// puts a refused clock, power target or voltage back to them.
struct AppliedValues {
    int gpuClock = 0;
    int memoryClock = 0;
    int fanLevel = 0;
    int powerTarget = 0;
    int temperatureTarget = 0;
    float minVoltage = 0;  // mV
    float maxVoltage = 0;  // mV, the over-voltage delta
};

// What each step of Apply came to. A zero clock offset counts as accepted even when the driver refuses it;
// a power target not sent (no power policy) is ok.
struct TargetsOutcome {
    GpuResult gpuClock;
    GpuResult memoryClock;
    GpuResult powerTarget;
    GpuResult temperatureTarget;
};

// Apply's first steps: each clock as an offset from the card's reference clock (nothing is sent when those
// cannot be read), the power target when there is one, the temperature target with its flag. An accepted
// clock becomes the card's new clock setting in `applied`, an accepted power or temperature target the
// value sent; a refusal leaves `applied` as it was.
TargetsOutcome ApplyCardTargets(const ClockTargets& targets, AppliedValues& applied);

struct DefaultsOutcome {
    GpuResult powerDefault;  // the clock offsets and the fan are reset whatever this says
    GpuResult baseVoltage;
    GpuResult temperatureTarget;
    GpuResult overVoltage;
    GpuResult temperatureFlag;
    ThermalPolicyState thermal{};  // read on the way; its default is the new temperature target
};

// Default: both clock offsets 0, the power policy's default, the fan to the driver, the base-voltage delta
// 0, the temperature target to its default (with the card's flag as read), the over-voltage delta 0, then
// the temperature flag cleared. Every step runs whatever the earlier ones came to.
DefaultsOutcome RestoreCardDefaults();
