#include "tuning/CardTuning.h"

namespace {

using SetClockOffset = GpuResult (*)(std::int32_t);

// Sends `target` as an offset from `reference`. Accepted, the card's new clock setting becomes the applied
// value (the clock sent, when it cannot be read back).
GpuResult ApplyClockOffset(int target, int reference, SetClockOffset set, std::int32_t PstatePair::*clock,
                           int& applied) {
    const int offset = target - reference;
    const GpuResult result = set(offset);
    if (!result.ok() && offset != 0) return result;
    PstatePair now{};
    applied = ReadPstateClocks(g_gpuAccess, now, 0).ok() ? now.*clock : target;
    return {};
}

}  // namespace

TargetsOutcome ApplyCardTargets(const ClockTargets& targets, AppliedValues& applied) {
    TargetsOutcome outcome;
    PstatePair reference{};
    const GpuResult referenceRead = ReadOffsetReferenceClocks(g_gpuAccess, reference);
    if (referenceRead.ok()) {
        outcome.gpuClock = ApplyClockOffset(targets.gpuClock, reference.first, SetGpuClockOffset,
                                            &PstatePair::first, applied.gpuClock);
        outcome.memoryClock = ApplyClockOffset(targets.memoryClock, reference.second, SetMemoryClockOffset,
                                               &PstatePair::second, applied.memoryClock);
    } else {
        // Without the base clocks no offset can be worked out: nothing is sent.
        outcome.gpuClock = outcome.memoryClock = referenceRead;
    }
    if (targets.powerTarget) {
        outcome.powerTarget = SetPowerTarget(static_cast<std::uint32_t>(*targets.powerTarget));
        if (outcome.powerTarget.ok()) applied.powerTarget = *targets.powerTarget;
    }
    outcome.temperatureTarget = SetTemperatureTarget(targets.temperatureTarget, targets.temperatureFlag);
    if (outcome.temperatureTarget.ok())
        applied.temperatureTarget = static_cast<int>(targets.temperatureTarget);
    return outcome;
}

DefaultsOutcome RestoreCardDefaults() {
    DefaultsOutcome outcome;
    outcome.powerDefault = ResetToDefaults();
    outcome.baseVoltage = SetBaseVoltageDelta(0);
    ReadThermalPolicy(outcome.thermal);
    outcome.temperatureTarget =
        SetTemperatureTarget(static_cast<float>(outcome.thermal.defaultTarget), outcome.thermal.flag == 1);
    outcome.overVoltage = SetOverVoltageDelta(0);
    outcome.temperatureFlag = ClearTemperatureFlag();
    return outcome;
}
