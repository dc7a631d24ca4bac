#include <cstdlib>

#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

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

// What both voltage readings take from the driver: the current voltage, P0's core base voltage and the span
// of the last base-voltage entry walked (low 10000 and high 0 when P0 has none). Points into `states`.
struct P0VoltageSpan {
    std::int32_t currentUV = 0;
    const PstateVoltageEntry* core = nullptr;
    const PstateVoltageEntry* last = nullptr;
    std::int32_t lowUV = 10000;
    std::int32_t highUV = 0;
};

std::int32_t WithDelta(const PstateVoltageEntry& entry, std::int32_t delta) {
    return static_cast<std::int32_t>(entry.voltageUV) + delta;
}

GpuResult ReadP0VoltageSpan(P0VoltageSpan& span, PerformanceStates20& states) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    span.currentUV = CurrentVoltage(gpu);
    const int status = gpu::QueryPerformanceStates(gpu, states);
    if (status != kOk) return {status};
    for (unsigned s = 0; s < gpu::BoundedCount(states.numPstates, kMaxPstates); ++s) {
        const PstateEntry& state = states.pstates[s];
        if (state.stateId != kPstateP0) continue;
        for (unsigned v = 0; v < gpu::BoundedCount(states.numBaseVoltages, kPstateBaseVoltagesPerEntry);
             ++v) {
            span.last = &state.baseVoltages[v];
            if (span.last->domainId == kVoltageDomainCore) span.core = span.last;
        }
        break;
    }
    if (span.last != nullptr) {
        span.lowUV = WithDelta(*span.last, span.last->voltageDeltaMinUV);
        span.highUV = WithDelta(*span.last, span.last->voltageDeltaMaxUV);
    }
    return {};
}

// Reads P0's span and hands it to `take` when the read succeeds.
template <typename Take>
GpuResult WithP0VoltageSpan(Take take) {
    PerformanceStates20 states;
    P0VoltageSpan span;
    const GpuResult result = ReadP0VoltageSpan(span, states);
    if (result) take(span);
    return result;
}

std::int32_t BaseVoltage(const PstateVoltageEntry& core) { return static_cast<std::int32_t>(core.voltageUV); }

}  // namespace

GpuResult ReadVoltageState(VoltageState& voltage) {
    return WithP0VoltageSpan([&](const P0VoltageSpan& span) {
        if (span.core != nullptr) voltage.baseUV = BaseVoltage(*span.core);
        voltage.lowUV = span.lowUV;
        voltage.highUV = span.highUV;
        voltage.currentUV = span.currentUV;
    });
}

GpuResult ReadVoltageRanges(VoltageRanges& ranges) {
    return WithP0VoltageSpan([&](const P0VoltageSpan& span) {
        ranges.minimumUV = span.lowUV;
        ranges.maximumUV = span.highUV;
        ranges.currentUV = span.currentUV;
        if (span.core != nullptr) ranges.baseUV = BaseVoltage(*span.core);
        if (span.last != nullptr) ranges.minimumDeltaMagnitudeUV = std::abs(span.last->voltageDeltaMinUV);
    });
}

GpuResult ReadOverVoltageRange(OverVoltageRange& range) {
    PerformanceStates20 states;
    int status = gpu::QueryPerformanceStates(gpu::SelectedGpu(), states);
    if (status != kOk) return gpu::ReportApiFailure(status);
    // A version 1 table has no over-voltage entries: the count stays 0 and nothing is written.
    unsigned count = gpu::BoundedCount(states.numOverVoltages, kMaxOverVoltages);
    if (count > 0) {
        const PstateVoltageEntry& entry = states.overVoltages[count - 1];
        range.minimumDeltaUV = entry.voltageDeltaMinUV;
        range.maximumDeltaUV = entry.voltageDeltaMaxUV;
        range.currentDeltaUV = entry.voltageDeltaUV;
    }
    return {};
}
