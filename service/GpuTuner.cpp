#include "service/GpuTuner.h"

#include "gpu/DriverQueries.h"
#include "gpu/TuningPath.h"

using namespace driver;
using tune::Operation;

namespace {

// The range the driver's performance-state table reports for the entry the request changes.
bool WithinPstateLimits(const tune::Request& request, PhysicalGpuHandle gpu) {
    PerformanceStates20 table;
    if (gpu::QueryPerformanceStates(gpu, table) != kOk) return false;
    const PstateEntry* p0 = nullptr;
    for (unsigned s = 0; s < gpu::BoundedCount(table.numPstates, kMaxPstates); ++s) {
        if (table.pstates[s].stateId == kPstateP0) p0 = &table.pstates[s];
    }
    auto within = [&](std::int64_t minimum, std::int64_t maximum, std::int64_t value) {
        return value >= minimum && value <= maximum;
    };
    switch (request.operation) {
        case Operation::GraphicsClockOffset:
        case Operation::MemoryClockOffset: {
            ClockDomain domain =
                request.operation == Operation::GraphicsClockOffset ? kClockGraphics : kClockMemory;
            for (unsigned c = 0;
                 p0 != nullptr && c < gpu::BoundedCount(table.numClocks, kPstateClocksPerEntry); ++c) {
                const PstateClockEntry& clock = p0->clocks[c];
                if (clock.domainId == domain) {
                    return within(clock.freqDeltaMinKHz, clock.freqDeltaMaxKHz, request.value * 1000);
                }
            }
            return false;
        }
        case Operation::BaseVoltageDelta:
            for (unsigned v = 0;
                 p0 != nullptr && v < gpu::BoundedCount(table.numBaseVoltages, kPstateBaseVoltagesPerEntry);
                 ++v) {
                const PstateVoltageEntry& voltage = p0->baseVoltages[v];
                if (voltage.domainId == kVoltageDomainCore) {
                    return within(voltage.voltageDeltaMinUV, voltage.voltageDeltaMaxUV, request.value);
                }
            }
            return false;
        case Operation::OverVoltageDelta:
            for (unsigned v = 0; table.version == kPerformanceStates20V2 &&
                                 v < gpu::BoundedCount(table.numOverVoltages, kMaxOverVoltages);
                 ++v) {
                const PstateVoltageEntry& voltage = table.overVoltages[v];
                if (voltage.domainId == kVoltageDomainCore) {
                    return within(voltage.voltageDeltaMinUV, voltage.voltageDeltaMaxUV, request.value);
                }
            }
            return false;
        default: return true;
    }
}

// Power and temperature are checked by the layer's own operations; the fan level here.
bool WithinFanLimits(const tune::Request& request) {
    FanState fan{};
    if (!ReadFanState(fan)) return false;
    return request.value >= fan.minimumLevel && request.value <= fan.maximumLevel;
}

tune::Answer FromResult(GpuResult result) {
    if (result.ok()) return {};
    return {tune::AnswerKind::Driver, result.code, {}};
}

}  // namespace

bool GpuTuner::Open(std::string& error) {
    GpuResult result = InitGpuAccess(g_gpuAccess);
    if (result.code == kLibraryNotFound) {
        error = "no driver library loads (neither the real-card bridge nor the simulated card)";
        return false;
    }
    Enumerate();
    return true;
}

void GpuTuner::Enumerate() {
    indexes_.clear();
    for (int index = 0; index < g_gpuAccess.gpuCount; ++index) {
        tune::PciAddress address;
        if (ReadGpuPciAddress(g_gpuAccess.gpuHandles[index], address)) {
            indexes_.emplace(tune::FormatPciAddress(address), index);
        }
    }
}

// A GPU not found is looked for once more after enumerating afresh: a card may have come or gone.
std::optional<int> GpuTuner::IndexOf(const tune::PciAddress& address) {
    std::string key = tune::FormatPciAddress(address);
    if (indexes_.count(key) == 0) {
        InitGpuAccess(g_gpuAccess);
        Enumerate();
    }
    auto found = indexes_.find(key);
    if (found == indexes_.end()) return std::nullopt;
    return found->second;
}

tune::Answer GpuTuner::Apply(const tune::Request& request) {
    std::optional<int> index = IndexOf(request.gpu);
    if (!index) return {tune::AnswerKind::Error, 0, "no GPU at " + tune::FormatPciAddress(request.gpu)};
    g_gpuAccess.selectedGpu = *index;
    PhysicalGpuHandle gpu = g_gpuAccess.gpuHandles[*index];
    const auto value = request.value;
    switch (request.operation) {
        case Operation::GraphicsClockOffset:
        case Operation::MemoryClockOffset:
        case Operation::BaseVoltageDelta:
        case Operation::OverVoltageDelta:
            if (!WithinPstateLimits(request, gpu)) return FromResult({kInvalidArgument});
            break;
        case Operation::FanLevel:
            if (!WithinFanLimits(request)) return FromResult({kInvalidArgument});
            break;
        default: break;
    }
    switch (request.operation) {
        case Operation::GraphicsClockOffset:
            return FromResult(SetGpuClockOffset(static_cast<std::int32_t>(value)));
        case Operation::MemoryClockOffset:
            return FromResult(SetMemoryClockOffset(static_cast<std::int32_t>(value)));
        case Operation::BaseVoltageDelta:
            return FromResult(SetBaseVoltageDelta(static_cast<std::int32_t>(value)));
        case Operation::OverVoltageDelta:
            return FromResult(SetOverVoltageDelta(static_cast<std::int32_t>(value)));
        case Operation::PowerTarget: return FromResult(SetPowerTarget(static_cast<std::uint32_t>(value)));
        case Operation::TemperatureTarget:
            // A 1/256 degC target as a float is exact, so the layer's truncation gives it back unchanged.
            return FromResult(SetTemperatureTarget(static_cast<float>(value) / 256.0f, request.flag));
        case Operation::FanLevel: return FromResult(SetFanLevel(static_cast<int>(value)));
        case Operation::FanAuto: return FromResult(RestoreFanDefault());
        case Operation::Reset: return FromResult(ResetToDefaults());
        case Operation::Hello: break;
    }
    return {tune::AnswerKind::Error, 0, "not a setting"};
}

bool GpuTuner::HandFanBack(const tune::PciAddress& address) {
    std::optional<int> index = IndexOf(address);
    if (!index) return false;
    g_gpuAccess.selectedGpu = *index;
    return RestoreFanDefault().ok();
}

int GpuTuner::HandEveryFanBack() {
    int failed = 0;
    for (int index = 0; index < g_gpuAccess.gpuCount; ++index) {
        g_gpuAccess.selectedGpu = index;
        if (!RestoreFanDefault()) ++failed;
    }
    return failed;
}
