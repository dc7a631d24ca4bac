// The sets answered through the management library. Each converts the program's units and hands the value
// to the setter, which checks it against the library's limits and owns the library's set calls.

#include <optional>
#include <vector>

#include "nvidia/NvmlCalls.h"
#include "nvidia/NvmlQueries.h"
#include "nvidia/Units.h"

namespace bridge::nvml_calls {

namespace {

using namespace driver;

// The library has no voltage call: a voltage entry other than "no change" cannot be honoured.
bool VoltageEntriesUnchanged(const PerformanceStates20& states, bool version2) {
    for (std::uint32_t s = 0; s < states.numPstates; ++s) {
        for (std::uint32_t v = 0; v < states.numBaseVoltages; ++v) {
            if (states.pstates[s].baseVoltages[v].voltageDeltaUV != 0) return false;
        }
    }
    for (std::uint32_t v = 0; version2 && v < states.numOverVoltages; ++v) {
        if (states.overVoltages[v].voltageDeltaUV != 0) return false;
    }
    return true;
}

// A P0 clock delta in whole MHz, or nothing for an entry the library cannot take.
std::optional<int> OffsetMHz(std::uint32_t stateId, const PstateClockEntry& clock) {
    if (stateId != kPstateP0 || (clock.domainId != kClockGraphics && clock.domainId != kClockMemory)) {
        return std::nullopt;
    }
    if (clock.freqDeltaKHz % units::kKHzPerMHz != 0) return std::nullopt;
    return static_cast<int>(clock.freqDeltaKHz / units::kKHzPerMHz);
}

}  // namespace

// A P0 clock change as the library takes it.
struct ClockChange {
    nvml::ClockType type;
    int offsetMHz;
    int previousMHz;
};

// The set is applied whole or not at all: every entry is checked against the library's limits before any is
// sent, and when the library refuses a later entry the earlier ones are put back as they were.
int SetPstates20(const NvmlGpu& gpu, PerformanceStates20* states) {
    if (states == nullptr) return kInvalidArgument;
    bool version2 = states->version == kPerformanceStates20V2;
    if (!version2 && states->version != kPerformanceStates20V1) return kIncompatibleStructVersion;
    if (states->numPstates > kMaxPstates || states->numClocks > kPstateClocksPerEntry ||
        states->numBaseVoltages > kPstateBaseVoltagesPerEntry ||
        (version2 && states->numOverVoltages > kMaxOverVoltages)) {
        return kInvalidArgument;
    }
    if (!VoltageEntriesUnchanged(*states, version2)) return kInvalidArgument;
    std::vector<ClockChange> changes;
    for (std::uint32_t s = 0; s < states->numPstates; ++s) {
        for (std::uint32_t c = 0; c < states->numClocks; ++c) {
            const PstateClockEntry& clock = states->pstates[s].clocks[c];
            std::optional<int> offset = OffsetMHz(states->pstates[s].stateId, clock);
            if (!offset) return kInvalidArgument;
            nvml::ClockType type = clock.domainId == kClockGraphics ? nvml::kClockGraphics : nvml::kClockMem;
            std::optional<ClockOffsetRange> range = ReadClockOffset(gpu.reads, gpu.device, type);
            if (!range) return kError;
            if (*offset < range->minimum || *offset > range->maximum) return kInvalidArgument;
            changes.push_back({type, *offset, range->current});
        }
    }
    for (std::size_t applied = 0; applied < changes.size(); ++applied) {
        int status = gpu.setter.SetClockOffset(gpu.device, changes[applied].type, changes[applied].offsetMHz);
        if (status == kOk) continue;
        while (applied-- > 0) {
            gpu.setter.SetClockOffset(gpu.device, changes[applied].type, changes[applied].previousMHz);
        }
        return status;
    }
    return kOk;
}

int SetPowerPoliciesStatus(const NvmlGpu& gpu, PowerPoliciesStatus* status) {
    if (status == nullptr) return kInvalidArgument;
    if (status->version != kPowerPoliciesStatusV1) return kIncompatibleStructVersion;
    if (status->count > kMaxPowerEntries) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].policyId != kPowerPolicyBoard) return kInvalidArgument;
    }
    std::optional<PowerLimits> limits = ReadPowerLimits(gpu.reads, gpu.device);
    if (!limits) return kError;
    for (int i = 0; i < status->count; ++i) {
        std::uint64_t milliwatts = units::PowerMilliwatts(status->entries[i].power, limits->defaultMW);
        if (milliwatts > limits->maximumMW) return kInvalidArgument;  // before it is cut to 32 bits
        int result = gpu.setter.SetPowerLimit(gpu.device, static_cast<unsigned>(milliwatts));
        if (result != kOk) return result;
    }
    return kOk;
}

// The library keeps no flag beside the target; the flag is accepted and not stored.
int SetThermalPoliciesStatus(const NvmlGpu& gpu, ThermalPoliciesStatus* status) {
    if (status == nullptr) return kInvalidArgument;
    if (status->version != kThermalPoliciesStatusV2) return kIncompatibleStructVersion;
    if (status->count > kMaxThermalPolicies) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].controller != kThermalControllerGpu) return kInvalidArgument;
    }
    for (int i = 0; i < status->count; ++i) {
        int result =
            gpu.setter.SetAcousticTarget(gpu.device, units::ThermalDegrees(status->entries[i].target));
        if (result != kOk) return result;
    }
    return kOk;
}

// A fixed level drives the addressed fan, or every fan for the index that addresses them all. The driver's
// default policy hands every fan back to automatic control, whichever index it was sent with.
int SetCoolerLevels(const NvmlGpu& gpu, std::uint32_t coolerIndex, CoolerLevels* levels) {
    if (levels == nullptr) return kInvalidArgument;
    if (levels->version != kCoolerLevelsV1) return kIncompatibleStructVersion;
    unsigned fans = ReadUnsigned(gpu.reads.getNumFans, gpu.device).value_or(0);
    bool every = coolerIndex == kAllCoolers;
    if (fans == 0 || (!every && coolerIndex >= fans)) return kInvalidArgument;
    const CoolerLevel& wanted = levels->coolers[0];
    if (wanted.policy == kCoolerPolicyDriverDefault) {
        int status = kOk;
        for (unsigned fan = 0; fan < fans; ++fan) {
            int result = gpu.setter.HandFanBack(gpu.device, fan);
            if (status == kOk) status = result;
        }
        return status;
    }
    if (wanted.policy != kCoolerPolicyFixedLevel) return kInvalidArgument;
    for (unsigned fan = every ? 0 : coolerIndex; fan < (every ? fans : coolerIndex + 1); ++fan) {
        int result = gpu.setter.SetFanSpeed(gpu.device, fan, wanted.level);
        if (result != kOk) return result;
    }
    return kOk;
}

}  // namespace bridge::nvml_calls
