#include "tuning/ClockTargets.h"

#include <algorithm>

int TargetRange::Clamp(int value) const { return Valid() ? std::clamp(value, minimum, maximum) : value; }

TargetRange CardTuningState::FanRange() const {
    return {static_cast<int>(fan.minimumLevel), static_cast<int>(fan.maximumLevel)};
}

TargetRange CardTuningState::PowerRange() const {
    return {static_cast<int>(power.minimum), static_cast<int>(power.maximum)};
}

CardTuningState ReadCardTuningState() {
    CardTuningState card;
    ReadPstateClocks(g_gpuAccess, card.clocks, 0);
    card.fanRead = ReadFanState(card.fan);
    card.powerRead = ReadPowerState(card.power).ok();
    ReadThermalPolicy(card.thermal);
    return card;
}

namespace {

int StoredOr(int stored, int shown, const TargetRange& range) {
    return range.Clamp(stored != 0 ? stored : shown);
}

}  // namespace

ClockTargets TargetsFromProfile(const CardTuningState& card, const OverclockProfile& profile) {
    ClockTargets targets;
    targets.gpuClock = StoredOr(profile.gpuClock, card.clocks.first, card.GpuClockRange());
    targets.memoryClock = StoredOr(profile.memoryClock, card.clocks.second, card.MemoryClockRange());
    targets.fanLevel = StoredOr(profile.fanSpeed, static_cast<int>(card.fan.currentLevel), card.FanRange());
    if (card.powerRead) {
        targets.powerTarget =
            StoredOr(profile.tdp, static_cast<int>(card.power.currentTarget), card.PowerRange());
    }
    targets.temperatureTarget =
        static_cast<float>(StoredOr(profile.gpuTemp, card.thermal.currentTarget, card.TemperatureRange()));
    targets.temperatureFlag = card.thermal.flag == 1;
    return targets;
}
