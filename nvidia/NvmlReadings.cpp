// The readings answered from the management library: clocks, the performance-state table, temperature,
// load, tachometer, coolers, power and thermal policies.

#include <algorithm>
#include <cstring>
#include <optional>

#include "nvidia/NvmlCalls.h"
#include "nvidia/NvmlQueries.h"
#include "nvidia/Units.h"

namespace bridge::nvml_calls {

namespace {

using namespace driver;

// The structures come with their version word first; a driver fills everything after it.
template <typename Structure>
void ClearAfterVersion(Structure* structure) {
    std::memset(reinterpret_cast<char*>(structure) + sizeof(std::uint32_t), 0,
                sizeof(Structure) - sizeof(std::uint32_t));
}

std::optional<std::uint32_t> ClockKHz(const NvmlGpu& gpu, nvml::ClockType type, std::uint32_t frequencyType) {
    unsigned mhz = 0;
    nvml::Return result = nvml::kErrorNotSupported;
    if (frequencyType == kClockCurrent && gpu.reads.getClockInfo) {
        result = gpu.reads.getClockInfo(gpu.device, type, &mhz);
    } else if (frequencyType != kClockCurrent && gpu.reads.getClock) {
        nvml::ClockId id =
            frequencyType == kClockBase ? nvml::kClockIdAppClockDefault : nvml::kClockIdCustomerBoostMax;
        result = gpu.reads.getClock(gpu.device, type, id, &mhz);
    }
    if (result != nvml::kSuccess) return std::nullopt;
    return units::UnsignedKHz(mhz);
}

void FillOffset(PstateClockEntry& clock, const std::optional<ClockOffsetRange>& offset) {
    if (!offset) return;
    clock.freqDeltaKHz = units::SignedKHz(offset->current);
    clock.freqDeltaMinKHz = units::SignedKHz(offset->minimum);
    clock.freqDeltaMaxKHz = units::SignedKHz(offset->maximum);
}

std::optional<PowerLimits> PowerLimitsOf(const NvmlGpu& gpu) {
    return ReadPowerLimits(gpu.reads, gpu.device);
}

}  // namespace

int GetAllClockFrequencies(const NvmlGpu& gpu, ClockFrequencies* clocks) {
    if (clocks == nullptr) return kInvalidArgument;
    if (clocks->version != kClockFrequenciesV2) return kIncompatibleStructVersion;
    std::uint32_t type = clocks->clockType & 3;
    if (type != kClockCurrent && type != kClockBase && type != kClockBoost) return kInvalidArgument;
    std::optional<std::uint32_t> graphics = ClockKHz(gpu, nvml::kClockGraphics, type);
    if (!graphics) return kError;
    std::memset(clocks->domains, 0, sizeof clocks->domains);
    clocks->domains[kClockGraphics] = {1, *graphics};
    if (auto memory = ClockKHz(gpu, nvml::kClockMem, type)) clocks->domains[kClockMemory] = {1, *memory};
    std::optional<std::uint32_t> processor = ClockKHz(gpu, nvml::kClockSm, type);
    clocks->domains[kClockProcessor] = {1, processor.value_or(*graphics)};
    return kOk;
}

// Version 1 only: the library has no voltage entries, so the table has neither base voltages nor
// over-voltage.
int GetPstates20(const NvmlGpu& gpu, PerformanceStates20* states) {
    if (states == nullptr) return kInvalidArgument;
    if (states->version != kPerformanceStates20V1) return kIncompatibleStructVersion;
    std::memset(reinterpret_cast<char*>(states) + sizeof(std::uint32_t), 0,
                kPerformanceStates20V1Size - sizeof(std::uint32_t));
    std::optional<ClockOffsetRange> graphicsOffset =
        ReadClockOffset(gpu.reads, gpu.device, nvml::kClockGraphics);
    std::optional<ClockOffsetRange> memoryOffset = ReadClockOffset(gpu.reads, gpu.device, nvml::kClockMem);
    states->flags = graphicsOffset || memoryOffset ? 1 : 0;
    states->numPstates = 1;
    states->numClocks = 2;
    PstateEntry& p0 = states->pstates[0];
    p0.stateId = kPstateP0;

    PstateClockEntry& graphics = p0.clocks[0];
    graphics.domainId = kClockGraphics;
    graphics.type = kClockTypeRange;
    graphics.flags = graphicsOffset ? 1 : 0;
    FillOffset(graphics, graphicsOffset);
    graphics.rangeMinFreqKHz = ClockKHz(gpu, nvml::kClockGraphics, kClockBase).value_or(0);
    graphics.rangeMaxFreqKHz = ClockKHz(gpu, nvml::kClockGraphics, kClockBoost).value_or(0);
    graphics.rangeVoltageDomainId = kVoltageDomainCore;

    PstateClockEntry& memory = p0.clocks[1];
    memory.domainId = kClockMemory;
    memory.type = kClockTypeSingle;
    memory.flags = memoryOffset ? 1 : 0;
    FillOffset(memory, memoryOffset);
    memory.singleFreqKHz = ClockKHz(gpu, nvml::kClockMem, kClockBase).value_or(0);
    return kOk;
}

int GetThermalSettings(const NvmlGpu& gpu, std::uint32_t sensorIndex, ThermalSettings* settings) {
    constexpr std::uint32_t kEverySensor = 15;
    if (settings == nullptr) return kInvalidArgument;
    if (settings->version != kThermalSettingsV2) return kIncompatibleStructVersion;
    if (sensorIndex != kAllThermalSensors && sensorIndex != kEverySensor) return kInvalidArgument;
    unsigned celsius = 0;
    if (!gpu.reads.getTemperature ||
        gpu.reads.getTemperature(gpu.device, nvml::kTemperatureGpu, &celsius) != nvml::kSuccess) {
        return kError;
    }
    ClearAfterVersion(settings);
    settings->count = 1;
    settings->sensors[0] = {kThermalControllerGpu, 0, 127, static_cast<std::int32_t>(celsius),
                            kThermalTargetGpu};
    return kOk;
}

int GetDynamicPstatesInfoEx(const NvmlGpu& gpu, DynamicPstatesInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (info->version != kDynamicPstatesInfoV1) return kIncompatibleStructVersion;
    nvml::Utilization utilization{};
    if (!gpu.reads.getUtilizationRates ||
        gpu.reads.getUtilizationRates(gpu.device, &utilization) != nvml::kSuccess) {
        return kError;
    }
    ClearAfterVersion(info);
    info->flags = 1;
    info->utilization[kUtilizationGpu] = {1, utilization.gpu};
    info->utilization[kUtilizationFrameBuffer] = {1, utilization.memory};
    return kOk;
}

// The first fan's tachometer, where the driver has one.
int GetTachReading(const NvmlGpu& gpu, std::uint32_t* rpm) {
    if (rpm == nullptr) return kInvalidArgument;
    if (!gpu.reads.getFanSpeedRpm) return kNoImplementation;
    nvml::FanSpeedInfo info{};
    info.version = nvml::kFanSpeedInfoV1;
    info.fan = 0;
    if (gpu.reads.getFanSpeedRpm(gpu.device, &info) != nvml::kSuccess) return kError;
    *rpm = info.speed;
    return kOk;
}

// Version 3 only. The fans' current speeds, under the limits the library reports for all of them.
int GetCoolerSettings(const NvmlGpu& gpu, std::uint32_t coolerIndex, CoolerSettings* settings) {
    if (settings == nullptr) return kInvalidArgument;
    if (settings->version != kCoolerSettingsV3) return kIncompatibleStructVersion;
    unsigned fans =
        std::min<unsigned>(ReadUnsigned(gpu.reads.getNumFans, gpu.device).value_or(0), kMaxCoolers);
    std::uint32_t first = 0;
    std::uint32_t count = fans;
    if (coolerIndex != kAllCoolers) {
        if (coolerIndex >= fans) return kInvalidArgument;
        first = coolerIndex;
        count = 1;
    }
    UnsignedRange limits = ReadFanLimits(gpu.reads, gpu.device).value_or(UnsignedRange{0, 100});
    ClearAfterVersion(settings);
    settings->count = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned percent = 0;
        if (!gpu.reads.getFanSpeed ||
            gpu.reads.getFanSpeed(gpu.device, first + i, &percent) != nvml::kSuccess) {
            return kError;
        }
        CoolerEntry& cooler = settings->coolers[i];
        cooler.type = 1;
        cooler.controller = 1;
        cooler.minLevel = limits.minimum;
        cooler.maxLevel = limits.maximum;
        cooler.currentLevel = percent;
        cooler.defaultPolicy = kCoolerPolicyDriverDefault;
    }
    return kOk;
}

// One channel, 0, standing for the board's power use.
int GetPowerTopologyInfo(const NvmlGpu& gpu, PowerTopologyInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (info->version != kPowerTopologyInfoV1) return kIncompatibleStructVersion;
    bool valid = gpu.reads.getPowerUsage != nullptr && PowerLimitsOf(gpu).has_value();
    ClearAfterVersion(info);
    info->valid = valid ? 1 : 0;
    info->count = valid ? 1 : 0;
    return kOk;
}

int GetPowerTopologyStatus(const NvmlGpu& gpu, PowerTopologyStatus* status) {
    if (status == nullptr) return kInvalidArgument;
    if (status->version != kPowerTopologyStatusV1) return kIncompatibleStructVersion;
    std::optional<PowerLimits> limits = PowerLimitsOf(gpu);
    std::optional<unsigned> use = ReadUnsigned(gpu.reads.getPowerUsage, gpu.device);
    if (!limits || !use) return kError;
    if (status->count > kMaxPowerEntries) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].channelId != 0) return kInvalidArgument;
    }
    for (int i = 0; i < status->count; ++i) {
        status->entries[i].power = units::PowerShare(*use, limits->defaultMW, units::Rounding::Nearest);
    }
    return kOk;
}

int GetPowerPoliciesInfo(const NvmlGpu& gpu, PowerPoliciesInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (info->version != kPowerPoliciesInfoV1) return kIncompatibleStructVersion;
    std::optional<PowerLimits> limits = PowerLimitsOf(gpu);
    ClearAfterVersion(info);
    if (!limits) return kOk;
    info->valid = 1;
    info->count = 1;
    PowerPolicyInfoEntry& entry = info->entries[0];
    entry.policyId = kPowerPolicyBoard;
    entry.minPower = units::PowerShare(limits->minimumMW, limits->defaultMW, units::Rounding::Up);
    entry.defaultPower = static_cast<std::uint32_t>(units::kDefaultPowerShare);
    entry.maxPower = units::PowerShare(limits->maximumMW, limits->defaultMW, units::Rounding::Down);
    return kOk;
}

int GetPowerPoliciesStatus(const NvmlGpu& gpu, PowerPoliciesStatus* status) {
    if (status == nullptr) return kInvalidArgument;
    if (status->version != kPowerPoliciesStatusV1) return kIncompatibleStructVersion;
    std::optional<PowerLimits> limits = PowerLimitsOf(gpu);
    std::optional<unsigned> limit = ReadUnsigned(gpu.reads.getPowerLimit, gpu.device);
    if (!limits || !limit) return kError;
    if (status->count > kMaxPowerEntries) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].policyId != kPowerPolicyBoard) return kInvalidArgument;
    }
    for (int i = 0; i < status->count; ++i) {
        status->entries[i].flags = 0;
        status->entries[i].power = units::PowerShare(*limit, limits->defaultMW, units::Rounding::Nearest);
    }
    return kOk;
}

// The acoustic threshold stands for the GPU's thermal policy; its default is the target found when the
// bridge initialised, kept within the limits.
int GetThermalPoliciesInfo(const NvmlGpu& gpu, ThermalPoliciesInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (info->version != kThermalPoliciesInfoV2) return kIncompatibleStructVersion;
    std::optional<UnsignedRange> limits = ReadAcousticLimits(gpu.reads, gpu.device);
    ClearAfterVersion(info);
    if (!limits) return kOk;
    info->flags = 1;
    info->count = 1;
    ThermalPolicyInfoEntry& entry = info->entries[0];
    entry.controller = kThermalControllerGpu;
    entry.minTemp = units::ThermalSteps(limits->minimum);
    unsigned defaultC =
        std::clamp(gpu.thermalDefaultC, limits->minimum, std::max(limits->minimum, limits->maximum));
    entry.defaultTemp = units::ThermalSteps(defaultC);
    entry.maxTemp = units::ThermalSteps(limits->maximum);
    return kOk;
}

int GetThermalPoliciesStatus(const NvmlGpu& gpu, ThermalPoliciesStatus* status) {
    if (status == nullptr) return kInvalidArgument;
    if (status->version != kThermalPoliciesStatusV2) return kIncompatibleStructVersion;
    unsigned celsius = 0;
    if (!gpu.reads.getTemperatureThreshold ||
        gpu.reads.getTemperatureThreshold(gpu.device, nvml::kThresholdAcousticCurrent, &celsius) !=
            nvml::kSuccess) {
        return kError;
    }
    if (status->count > kMaxThermalPolicies) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].controller != kThermalControllerGpu) return kInvalidArgument;
    }
    for (int i = 0; i < status->count; ++i) {
        status->entries[i].target = units::ThermalSteps(celsius);
        status->entries[i].flags = 0;
    }
    return kOk;
}

}  // namespace bridge::nvml_calls
