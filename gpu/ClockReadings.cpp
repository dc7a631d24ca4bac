#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

namespace {

int QueryClockFrequencies(const GpuAccess& record, ClockFrequencies& frequencies, std::uint32_t clockType) {
    frequencies = ClockFrequencies{};
    frequencies.version = kClockFrequenciesV2;
    frequencies.clockType = clockType & 3;
    return gpu::CallDriver<GetAllClockFrequenciesFn>(kIdGetAllClockFrequencies, gpu::SelectedGpu(record),
                                                     &frequencies);
}

}  // namespace

GpuResult ReadClockFrequencies(const GpuAccess& record, ClockTriple& clocks, std::uint32_t clockType) {
    ClockFrequencies frequencies;
    const int status = QueryClockFrequencies(record, frequencies, clockType);
    if (status != kOk) return {status};
    clocks.graphicsMHz = frequencies.domains[kClockGraphics].frequencyKHz / 1000;
    clocks.memoryMHz = frequencies.domains[kClockMemory].frequencyKHz / 1000;
    clocks.processorMHz = frequencies.domains[kClockProcessor].frequencyKHz / 1000;
    return {};
}

GpuResult ReadOffsetReferenceClocks(const GpuAccess& record, PstatePair& base) {
    ClockFrequencies frequencies;
    const int status = QueryClockFrequencies(record, frequencies, kClockBase);
    if (status != kOk) return {status};
    base.first = static_cast<std::int32_t>(frequencies.domains[kClockGraphics].frequencyKHz / 1000);
    base.second = gpu::RoundedMHz(frequencies.domains[kClockMemory].frequencyKHz);
    return {};
}

namespace {

constexpr int kStoredSlots = 2;

void PrintTableHeader(const PerformanceStates20& states) {
    gpu::Diagnostic("API call succeeded\n");
    gpu::Diagnostic("\n");
    gpu::Diagnostic("------------------------------------------------------\n");
    gpu::Diagnostic("ps20Info.bIsEditable = %d\n", static_cast<int>(states.flags & 1));
    gpu::Diagnostic("ps20Info.numPstates  = %d\n", static_cast<int>(states.numPstates));
    gpu::Diagnostic("ps20Info.numClocks   = %d\n", static_cast<int>(states.numClocks));
    gpu::Diagnostic("ps20Info.numBaseVol  = %d\n", static_cast<int>(states.numBaseVoltages));
}

// Largest allowed offset of one clock: the first clock truncated, later ones rounded to whole MHz.
int LargestOffset(const PstateClockEntry& clock, unsigned clockIndex) {
    return clockIndex == 0 ? clock.freqDeltaMaxKHz / 1000 : gpu::RoundedMHz(clock.freqDeltaMaxKHz);
}

// The current setting of a range clock: its delta on top of the base graphics clock, or the range maximum
// when the base clocks cannot be read.
int RangeClockSetting(const GpuAccess& record, const PstateClockEntry& clock) {
    ClockTriple base{};
    if (ReadClockFrequencies(record, base, kClockBase)) {
        return clock.freqDeltaKHz / 1000 + static_cast<int>(base.graphicsMHz);
    }
    return static_cast<int>(clock.rangeMaxFreqKHz / 1000);
}

void PrintRangeClock(unsigned state, unsigned index, const PstateClockEntry& clock) {
    gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].data.range.minFreq_kHz   = %d\n", state, index,
                    static_cast<int>(clock.rangeMinFreqKHz));
    gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].data.range.maxFreq_kHz   = %d\n", state, index,
                    static_cast<int>(clock.rangeMaxFreqKHz));
    gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].data.range.domainId      = %d\n", state, index,
                    static_cast<int>(clock.rangeVoltageDomainId));
    gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].data.range.minVoltage_uV = %d\n", state, index,
                    static_cast<int>(clock.rangeMinVoltageUV));
    gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].data.range.maxVoltage_uV = %d\n", state, index,
                    static_cast<int>(clock.rangeMaxVoltageUV));
}

}  // namespace

GpuResult ReadPstateClocks(const GpuAccess& record, PstatePair& pair, int mode) {
    PerformanceStates20 states;
    int status = gpu::QueryPerformanceStates(gpu::SelectedGpu(record), states);
    if (status != kOk) return gpu::ReportApiFailure(status);
    PrintTableHeader(states);

    std::int32_t* slots[kStoredSlots] = {&pair.first, &pair.second};
    int k = 0;
    for (unsigned s = 0; s < gpu::BoundedCount(states.numPstates, kMaxPstates); ++s) {
        for (unsigned c = 0; c < gpu::BoundedCount(states.numClocks, kPstateClocksPerEntry); ++c) {
            const PstateClockEntry& clock = states.pstates[s].clocks[c];
            if (mode == 1) {
                if (k >= kStoredSlots) break;
                gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].freqDelta_kHz            = %d [%d, %d]\n", s,
                                c, clock.freqDeltaKHz, clock.freqDeltaMinKHz, clock.freqDeltaMaxKHz);
                *slots[k++] = LargestOffset(clock, c);
            } else if (clock.type == kClockTypeSingle) {
                gpu::Diagnostic("ps20Info.pstates[%d].clocks[%d].data.single.freq_kHz     = %d\n", s, c,
                                static_cast<int>(clock.singleFreqKHz));
                if (k == 0) *slots[0] = static_cast<std::int32_t>(clock.singleFreqKHz / 1000);
                if (k == 1) *slots[1] = gpu::RoundedMHz(clock.singleFreqKHz);
                ++k;
            } else if (clock.type == kClockTypeRange) {
                PrintRangeClock(s, c, clock);
                if (k < kStoredSlots) *slots[k] = RangeClockSetting(record, clock);
                ++k;
            } else {
                gpu::Diagnostic("Invalid clock type\n");
            }
        }
    }
    return {};
}
