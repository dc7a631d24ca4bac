#pragma once

// The card's tuning state as the clock window reads it when it opens, the reach of each of its sliders, and
// the targets a stored profile gives: what the window's sliders hold after a profile button, so that the
// command line applies a profile exactly as the window's Apply would.

#include <optional>

#include "gpu/GpuAccess.h"
#include "tuning/OverclockProfile.h"

// Around the card's clock settings the sliders reach this far down and up, MHz.
inline constexpr int kGpuClockBelow = 502;
inline constexpr int kGpuClockAbove = 928;
inline constexpr int kMemoryClockBelow = 502;
inline constexpr int kMemoryClockAbove = 1000;

struct TargetRange {
    int minimum = 0;
    int maximum = 0;

    // A slider takes a range only when its maximum is not below its minimum.
    bool Valid() const { return maximum >= minimum; }
    bool Contains(int value) const { return value >= minimum && value <= maximum; }
    // Into the range, as a slider clamps what it is set to; an invalid range leaves the value alone.
    int Clamp(int value) const;
};

struct CardTuningState {
    PstatePair clocks{};  // the graphics clock setting and the memory clock, MHz
    FanState fan{};
    GpuResult fanRead;
    PowerState power{};
    bool powerRead = false;  // without a power policy there is no power target to send
    ThermalPolicyState thermal{};

    TargetRange GpuClockRange() const {
        return {clocks.first - kGpuClockBelow, clocks.first + kGpuClockAbove};
    }
    TargetRange MemoryClockRange() const {
        return {clocks.second - kMemoryClockBelow, clocks.second + kMemoryClockAbove};
    }
    TargetRange FanRange() const;
    TargetRange PowerRange() const;
    TargetRange TemperatureRange() const { return {thermal.minimum, thermal.maximum}; }
};

// The readings in the window's order: clock settings, fan, power policy, thermal policy.
CardTuningState ReadCardTuningState();

struct ClockTargets {
    int gpuClock = 0;     // MHz, absolute
    int memoryClock = 0;  // MHz, absolute
    std::optional<int> powerTarget;
    float temperatureTarget = 0;
    bool temperatureFlag = false;
    int fanLevel = 0;  // percent
};

// Each value the profile stores, or where it stores none (0) what the window shows when it opens (the
// fan's current level included); each clamped into its slider's range. The temperature flag is the card's.
ClockTargets TargetsFromProfile(const CardTuningState& card, const OverclockProfile& profile);
