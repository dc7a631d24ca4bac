#include <climits>

#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"
#include "gpu/TuningPath.h"

using namespace driver;

namespace {

void EnableOverclockedPstates(PhysicalGpuHandle gpu) {
    gpu::CallDriver<EnableOverclockedPstatesFn>(kIdEnableOverclockedPstates, gpu, 1u);
}

int SendPerformanceStates(PhysicalGpuHandle gpu, PerformanceStates20& states) {
    return gpu::NoteSetStatus(gpu::CallDriver<SetPstates20Fn>(kIdSetPstates20, gpu, &states));
}

// A zero-filled version 1 set of P0 alone, with room for the given clock and base-voltage entries.
PerformanceStates20 P0Set(std::uint32_t clocks, std::uint32_t baseVoltages) {
    PerformanceStates20 states{};
    states.version = kPerformanceStates20V1;
    states.numPstates = 1;
    states.numClocks = clocks;
    states.numBaseVoltages = baseVoltages;
    states.pstates[0].stateId = kPstateP0;
    return states;
}

// A version 1 set of P0 carrying one clock delta. An offset whose kHz do not fit the driver's field is
// refused here rather than sent wrapped round to some other value.
int SendClockDelta(PhysicalGpuHandle gpu, ClockDomain domain, std::int32_t offsetMHz) {
    const std::int64_t deltaKHz = static_cast<std::int64_t>(offsetMHz) * 1000;
    if (deltaKHz < INT32_MIN || deltaKHz > INT32_MAX) return kInvalidArgument;
    PerformanceStates20 states = P0Set(1, 0);
    states.pstates[0].clocks[0].domainId = domain;
    states.pstates[0].clocks[0].freqDeltaKHz = static_cast<std::int32_t>(deltaKHz);
    return SendPerformanceStates(gpu, states);
}

}  // namespace

GpuResult SetGpuClockOffset(std::int32_t offsetMHz) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    EnableOverclockedPstates(gpu);
    return {SendClockDelta(gpu, kClockGraphics, offsetMHz)};
}

GpuResult SetMemoryClockOffset(std::int32_t offsetMHz) {
    return {SendClockDelta(gpu::SelectedGpu(), kClockMemory, offsetMHz)};
}

GpuResult SetBaseVoltageDelta(std::int32_t deltaUV) {
    PerformanceStates20 states = P0Set(0, 1);
    states.pstates[0].baseVoltages[0].domainId = kVoltageDomainCore;
    states.pstates[0].baseVoltages[0].voltageDeltaUV = deltaUV;
    return {SendPerformanceStates(gpu::SelectedGpu(), states)};
}

GpuResult SetOverVoltageDelta(std::int32_t deltaUV) {
    PerformanceStates20 states{};
    states.version = kPerformanceStates20V2;
    states.numOverVoltages = 1;
    states.overVoltages[0].domainId = kVoltageDomainCore;
    states.overVoltages[0].voltageDeltaUV = deltaUV;
    int status = SendPerformanceStates(gpu::SelectedGpu(), states);
    if (status != kOk) return gpu::ReportApiFailure(status);
    return {};
}

GpuResult ResetToDefaults() {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    EnableOverclockedPstates(gpu);
    SendClockDelta(gpu, kClockGraphics, 0);
    SendClockDelta(gpu, kClockMemory, 0);

    // The default power target comes from the first policy entry; without readable policies there is no
    // default to send, and a zero target would be refused or, worse, throttle the card.
    PowerPoliciesInfo info;
    GpuResult power{gpu::QueryPowerPoliciesInfo(gpu, info)};
    if (power.ok()) {
        power.code = info.valid != 0 && info.count > 0
                         ? gpu::SendPowerTarget(gpu, info.entries[0].defaultPower)
                         : kError;
    }
    RestoreFanDefault();
    return power;
}
