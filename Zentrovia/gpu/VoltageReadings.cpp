#include <cstdio>
#include <cstdlib>

#include "Zentrovia/gpu/DriverQueries.h"
#include "Zentrovia/gpu/GpuAccess.h"

using namespace driver;

namespace {

// The first domain's current voltage; 0 when the driver wrote nothing (its status is not looked at).
std::int32_t CurrentVoltage(PhysicalGpuHandle gpu) {
    VoltageDomainsStatus status{};
    status.version = kVoltageDomainsStatusV1;
    status.count = 0;
    gpu::CallDriver<GetVoltageDomainsStatusFn>(kIdGetVoltageDomainsStatus, gpu, &status);
    return static_cast<std::int32_t>(status.domains[0].currentVoltageUV);
}

// P0's base voltages: the core domain's voltage and the last entry walked.
struct P0BaseVoltages {
    const PstateVoltageEntry* core = nullptr;
    const PstateVoltageEntry* last = nullptr;
};

P0BaseVoltages WalkP0BaseVoltages(const PerformanceStates20& states) {
    P0BaseVoltages walk;
    for (unsigned s = 0; s < gpu::BoundedCount(states.numPstates, kMaxPstates); ++s) {
        const PstateEntry& state = states.pstates[s];
        if (state.stateId != kPstateP0) continue;
        for (unsigned v = 0; v < gpu::BoundedCount(states.numBaseVoltages, kPstateBaseVoltagesPerEntry);
             ++v) {
            walk.last = &state.baseVoltages[v];
            if (walk.last->domainId == kVoltageDomainCore) walk.core = walk.last;
        }
        break;
    }
    return walk;
}

std::int32_t WithDelta(const PstateVoltageEntry& entry, std::int32_t delta) {
    return static_cast<std::int32_t>(entry.voltageUV) + delta;
}

}  // namespace

bool ReadVoltageState(VoltageState& voltage) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    std::int32_t current = CurrentVoltage(gpu);
    PerformanceStates20 states;
    if (gpu::QueryPerformanceStates(gpu, states) != kOk) return false;

    std::int32_t low = 10000;
    std::int32_t high = 0;
    P0BaseVoltages walk = WalkP0BaseVoltages(states);
    if (walk.core != nullptr) voltage.baseUV = static_cast<std::int32_t>(walk.core->voltageUV);
    if (walk.last != nullptr) {
        low = WithDelta(*walk.last, walk.last->voltageDeltaMinUV);
        high = WithDelta(*walk.last, walk.last->voltageDeltaMaxUV);
    }
    voltage.lowUV = low;
    voltage.highUV = high;
    voltage.currentUV = current;
    return true;
}

bool ReadVoltageRanges(VoltageRanges& ranges) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    std::int32_t current = CurrentVoltage(gpu);
    PerformanceStates20 states;
    if (gpu::QueryPerformanceStates(gpu, states) != kOk) return false;

    std::int32_t minimum = 10000;
    std::int32_t maximum = 0;
    P0BaseVoltages walk = WalkP0BaseVoltages(states);
    if (walk.core != nullptr) ranges.baseUV = static_cast<std::int32_t>(walk.core->voltageUV);
    if (walk.last != nullptr) {
        minimum = WithDelta(*walk.last, walk.last->voltageDeltaMinUV);
        maximum = WithDelta(*walk.last, walk.last->voltageDeltaMaxUV);
        ranges.minimumDeltaMagnitudeUV = std::abs(walk.last->voltageDeltaMinUV);
    }
    ranges.minimumUV = minimum;
    ranges.maximumUV = maximum;
    ranges.currentUV = current;
    return true;
}

bool ReadOverVoltageRange(OverVoltageRange& range) {
    PerformanceStates20 states;
    int status = gpu::QueryPerformanceStates(gpu::SelectedGpu(), states);
    if (status != kOk) {
        std::printf("API call failed with error %d\n", status);
        return false;
    }
    // A version 1 table has no over-voltage entries: the count stays 0 and nothing is written.
    unsigned count = gpu::BoundedCount(states.numOverVoltages, kMaxOverVoltages);
    if (count > 0) {
        const PstateVoltageEntry& entry = states.overVoltages[count - 1];
        range.minimumDeltaUV = entry.voltageDeltaMinUV;
        range.maximumDeltaUV = entry.voltageDeltaMaxUV;
        range.currentDeltaUV = entry.voltageDeltaUV;
    }
    return true;
}
