// The readings: clocks, the performance-state table, temperature, load, voltage, coolers, power and thermal
// policies. Each fills the caller's structure from the description, what was set and the model's readings.

#include <cmath>
#include <cstring>

#include "simgpu/DriverCall.h"
#include "simgpu/DriverCalls.h"

namespace simgpu::calls {

namespace {

using namespace driver;

// Clears everything after the version word, as a driver fills the whole structure it was given.
void ClearAfterVersion(void* structure, std::uint32_t size) {
    std::memset(static_cast<char*>(structure) + sizeof(std::uint32_t), 0, size - sizeof(std::uint32_t));
}

std::int32_t VoltageUnderLoad(const GpuDescription& gpu, const GpuSettings& settings) {
    return gpu.voltage.baseMicrovolts + settings.baseVoltageDeltaMicrovolts +
           settings.overVoltageDeltaMicrovolts;
}

void FillPstates(const GpuDescription& gpu, const GpuSettings& settings, bool version2,
                 PerformanceStates20& out) {
    out.flags = gpu.pstatesEditable ? 1 : 0;
    out.numPstates = 1;
    out.numClocks = 2;
    out.numBaseVoltages = 1;
    PstateEntry& p0 = out.pstates[0];
    p0.stateId = kPstateP0;

    PstateClockEntry& graphics = p0.clocks[0];
    graphics.domainId = kClockGraphics;
    graphics.type = kClockTypeRange;
    graphics.flags = out.flags;
    graphics.freqDeltaKHz = settings.graphicsOffsetKHz;
    graphics.freqDeltaMinKHz = gpu.graphics.minOffsetKHz;
    graphics.freqDeltaMaxKHz = gpu.graphics.maxOffsetKHz;
    graphics.rangeMinFreqKHz = static_cast<std::uint32_t>(gpu.graphics.idleKHz);
    graphics.rangeMaxFreqKHz = static_cast<std::uint32_t>(gpu.graphics.boostKHz + settings.graphicsOffsetKHz);
    graphics.rangeVoltageDomainId = kVoltageDomainCore;
    graphics.rangeMinVoltageUV = static_cast<std::uint32_t>(gpu.voltage.idleMicrovolts);
    graphics.rangeMaxVoltageUV = static_cast<std::uint32_t>(VoltageUnderLoad(gpu, settings));

    PstateClockEntry& memory = p0.clocks[1];
    memory.domainId = kClockMemory;
    memory.type = kClockTypeSingle;
    memory.flags = out.flags;
    memory.freqDeltaKHz = settings.memoryOffsetKHz;
    memory.freqDeltaMinKHz = gpu.memory.minOffsetKHz;
    memory.freqDeltaMaxKHz = gpu.memory.maxOffsetKHz;
    memory.singleFreqKHz = static_cast<std::uint32_t>(gpu.memory.baseKHz + settings.memoryOffsetKHz);

    PstateVoltageEntry& core = p0.baseVoltages[0];
    core.domainId = kVoltageDomainCore;
    core.flags = out.flags;
    core.voltageUV = static_cast<std::uint32_t>(gpu.voltage.baseMicrovolts);
    core.voltageDeltaUV = settings.baseVoltageDeltaMicrovolts;
    core.voltageDeltaMinUV = gpu.voltage.minDeltaMicrovolts;
    core.voltageDeltaMaxUV = gpu.voltage.maxDeltaMicrovolts;

    if (version2) {
        out.numOverVoltages = 1;
        PstateVoltageEntry& over = out.overVoltages[0];
        over.domainId = kVoltageDomainCore;
        over.flags = out.flags;
        over.voltageUV =
            static_cast<std::uint32_t>(gpu.voltage.baseMicrovolts + settings.baseVoltageDeltaMicrovolts);
        over.voltageDeltaUV = settings.overVoltageDeltaMicrovolts;
        over.voltageDeltaMinUV = gpu.voltage.minOverMicrovolts;
        over.voltageDeltaMaxUV = gpu.voltage.maxOverMicrovolts;
    }
}

// Cooler entries of the older structure versions are 48 bytes apart, those of version 3 are 64; the fields
// the layer reads sit at the same place within an entry.
struct CoolerLayout {
    std::uint32_t size;
    std::uint32_t stride;
    std::uint32_t maxCoolers;
};

std::optional<CoolerLayout> CoolerLayoutOf(std::uint32_t versionWord) {
    if (versionWord == kCoolerSettingsV3)
        return CoolerLayout{sizeof(CoolerSettings), sizeof(CoolerEntry), 20};
    if (versionWord == kCoolerSettingsV2) return CoolerLayout{SizeOf(kCoolerSettingsV2), 48, 20};
    if (versionWord == kCoolerSettingsV1) return CoolerLayout{SizeOf(kCoolerSettingsV1), 48, 3};
    return std::nullopt;
}

void PutWord(void* structure, std::uint32_t offset, std::uint32_t value) {
    std::memcpy(static_cast<char*>(structure) + offset, &value, sizeof value);
}

}  // namespace

int GetAllClockFrequencies(PhysicalGpuHandle gpu, ClockFrequencies* clocks) {
    GpuCall call = BeginGpuCall(kIdGetAllClockFrequencies, gpu, clocks, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(clocks, {kClockFrequenciesV2})) return kIncompatibleStructVersion;
    const GpuDescription& description = call.driver.Gpu(call.index);
    const GpuSettings& settings = call.driver.Settings(call.index);
    std::uint32_t graphics = 0;
    std::uint32_t memory = 0;
    switch (clocks->clockType & 3) {
        case kClockCurrent: {
            Readings readings = call.driver.ReadNow(call.index);
            graphics = readings.graphicsKHz;
            memory = readings.memoryKHz;
            break;
        }
        case kClockBase:
            graphics = static_cast<std::uint32_t>(description.graphics.baseKHz);
            memory = static_cast<std::uint32_t>(description.memory.baseKHz);
            break;
        case kClockBoost:
            graphics = static_cast<std::uint32_t>(description.graphics.boostKHz + settings.graphicsOffsetKHz);
            memory = static_cast<std::uint32_t>(description.memory.baseKHz + settings.memoryOffsetKHz);
            break;
        default: return kInvalidArgument;
    }
    std::memset(clocks->domains, 0, sizeof clocks->domains);
    clocks->domains[kClockGraphics] = {1, graphics};
    clocks->domains[kClockMemory] = {1, memory};
    clocks->domains[kClockProcessor] = {1, graphics};
    return kOk;
}

int GetPstates20(PhysicalGpuHandle gpu, PerformanceStates20* states) {
    GpuCall call = BeginGpuCall(kIdGetPstates20, gpu, states, true);
    if (call.status) return call.status;
    const GpuDescription& description = call.driver.Gpu(call.index);
    bool version2 = description.pstatesV2 && VersionWord(states) == kPerformanceStates20V2;
    bool version1 = description.pstatesV1 && VersionWord(states) == kPerformanceStates20V1;
    if (!version1 && !version2) return kIncompatibleStructVersion;
    ClearAfterVersion(states, SizeOf(VersionWord(states)));
    FillPstates(description, call.driver.Settings(call.index), version2, *states);
    return kOk;
}

int GetThermalSettings(PhysicalGpuHandle gpu, std::uint32_t sensorIndex, ThermalSettings* settings) {
    constexpr std::uint32_t kEverySensor = 15;
    GpuCall call = BeginGpuCall(kIdGetThermalSettings, gpu, settings, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(settings, {kThermalSettingsV2})) return kIncompatibleStructVersion;
    if (sensorIndex != 0 && sensorIndex != kEverySensor) return kInvalidArgument;
    Readings readings = call.driver.ReadNow(call.index);
    ClearAfterVersion(settings, sizeof *settings);
    settings->count = 1;
    settings->sensors[0] = {kThermalControllerGpu, 0, 127,
                            static_cast<std::int32_t>(std::lround(readings.temperatureC)),
                            call.driver.Gpu(call.index).thermal.sensorTarget};
    return kOk;
}

int GetDynamicPstatesInfoEx(PhysicalGpuHandle gpu, DynamicPstatesInfo* info) {
    GpuCall call = BeginGpuCall(kIdGetDynamicPstatesInfoEx, gpu, info, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(info, {kDynamicPstatesInfoV1})) return kIncompatibleStructVersion;
    Readings readings = call.driver.ReadNow(call.index);
    ClearAfterVersion(info, sizeof *info);
    info->flags = 1;
    info->utilization[kUtilizationGpu] = {1, readings.gpuLoad};
    if (call.driver.Gpu(call.index).load.framebufferReported) {
        info->utilization[kUtilizationFrameBuffer] = {1, readings.memoryLoad};
    }
    return kOk;
}

int GetTachReading(PhysicalGpuHandle gpu, std::uint32_t* rpm) {
    GpuCall call = BeginGpuCall(kIdGetTachReading, gpu, rpm, false);
    if (call.status) return call.status;
    if (call.driver.Gpu(call.index).coolers.count == 0) return kError;
    *rpm = call.driver.ReadNow(call.index).rpm;
    return kOk;
}

int GetVoltageDomainsStatus(PhysicalGpuHandle gpu, VoltageDomainsStatus* status) {
    GpuCall call = BeginGpuCall(kIdGetVoltageDomainsStatus, gpu, status, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(status, {kVoltageDomainsStatusV1})) return kIncompatibleStructVersion;
    Readings readings = call.driver.ReadNow(call.index);
    ClearAfterVersion(status, sizeof *status);
    status->count = 1;
    status->domains[0] = {kVoltageDomainCore, readings.voltageMicrovolts};
    return kOk;
}

int GetCoolerSettings(PhysicalGpuHandle gpu, std::uint32_t coolerIndex, CoolerSettings* settings) {
    GpuCall call = BeginGpuCall(kIdGetCoolerSettings, gpu, settings, true);
    if (call.status) return call.status;
    std::optional<CoolerLayout> layout = CoolerLayoutOf(VersionWord(settings));
    if (!layout) return kIncompatibleStructVersion;
    const CoolersDescription& coolers = call.driver.Gpu(call.index).coolers;
    std::uint32_t first = 0;
    std::uint32_t count = std::min(coolers.count, layout->maxCoolers);
    if (coolerIndex != kAllCoolers) {
        if (coolerIndex >= coolers.count) return kInvalidArgument;
        first = coolerIndex;
        count = 1;
    }
    Readings readings = call.driver.ReadNow(call.index);
    ClearAfterVersion(settings, layout->size);
    settings->count = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t entry = offsetof(CoolerSettings, coolers) + i * layout->stride;
        PutWord(settings, entry + offsetof(CoolerEntry, type), 1);
        PutWord(settings, entry + offsetof(CoolerEntry, controller), 1);
        PutWord(settings, entry + offsetof(CoolerEntry, minLevel), coolers.minLevel);
        PutWord(settings, entry + offsetof(CoolerEntry, maxLevel), coolers.maxLevel);
        PutWord(settings, entry + offsetof(CoolerEntry, currentLevel), readings.coolerLevels[first + i]);
        PutWord(settings, entry + offsetof(CoolerEntry, defaultPolicy), coolers.defaultPolicy);
    }
    return kOk;
}

int GetPowerTopologyInfo(PhysicalGpuHandle gpu, PowerTopologyInfo* info) {
    GpuCall call = BeginGpuCall(kIdGetPowerTopologyInfo, gpu, info, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(info, {kPowerTopologyInfoV1})) return kIncompatibleStructVersion;
    const PowerDescription& power = call.driver.Gpu(call.index).power;
    ClearAfterVersion(info, sizeof *info);
    info->valid = power.topologyValid ? 1 : 0;
    info->count = power.topologyValid ? 1 : 0;
    info->channels[0] = power.channel;
    return kOk;
}

int GetPowerTopologyStatus(PhysicalGpuHandle gpu, PowerTopologyStatus* status) {
    GpuCall call = BeginGpuCall(kIdGetPowerTopologyStatus, gpu, status, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(status, {kPowerTopologyStatusV1})) return kIncompatibleStructVersion;
    const PowerDescription& power = call.driver.Gpu(call.index).power;
    if (!power.topologyValid) return kError;
    if (status->count > kMaxPowerEntries) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].channelId != power.channel) return kInvalidArgument;
    }
    std::uint32_t use = call.driver.ReadNow(call.index).powerUse;
    for (int i = 0; i < status->count; ++i) status->entries[i].power = use;
    return kOk;
}

int GetPowerPoliciesInfo(PhysicalGpuHandle gpu, PowerPoliciesInfo* info) {
    GpuCall call = BeginGpuCall(kIdGetPowerPoliciesInfo, gpu, info, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(info, {kPowerPoliciesInfoV1})) return kIncompatibleStructVersion;
    const PowerDescription& power = call.driver.Gpu(call.index).power;
    ClearAfterVersion(info, sizeof *info);
    if (!power.policiesValid) return kOk;
    info->valid = 1;
    info->count = 1;
    PowerPolicyInfoEntry& entry = info->entries[0];
    entry.policyId = kPowerPolicyBoard;
    entry.channel = power.channel;
    entry.minPower = power.minimum;
    entry.defaultPower = power.defaultTarget;
    entry.maxPower = power.maximum;
    return kOk;
}

int GetPowerPoliciesStatus(PhysicalGpuHandle gpu, PowerPoliciesStatus* status) {
    GpuCall call = BeginGpuCall(kIdGetPowerPoliciesStatus, gpu, status, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(status, {kPowerPoliciesStatusV1})) return kIncompatibleStructVersion;
    if (!call.driver.Gpu(call.index).power.policiesValid) return kError;
    if (status->count > kMaxPowerEntries) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].policyId != kPowerPolicyBoard) return kInvalidArgument;
    }
    for (int i = 0; i < status->count; ++i) {
        status->entries[i].flags = 0;
        status->entries[i].power = call.driver.Settings(call.index).powerTarget;
    }
    return kOk;
}

int GetThermalPoliciesInfo(PhysicalGpuHandle gpu, ThermalPoliciesInfo* info) {
    GpuCall call = BeginGpuCall(kIdGetThermalPoliciesInfo, gpu, info, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(info, {kThermalPoliciesInfoV2})) return kIncompatibleStructVersion;
    const ThermalDescription& thermal = call.driver.Gpu(call.index).thermal;
    ClearAfterVersion(info, sizeof *info);
    if (!thermal.policiesValid) return kOk;
    info->flags = 1;
    info->count = 1;
    ThermalPolicyInfoEntry& entry = info->entries[0];
    entry.controller = kThermalControllerGpu;
    entry.minTemp = thermal.minimum;
    entry.defaultTemp = thermal.defaultTarget;
    entry.maxTemp = thermal.maximum;
    return kOk;
}

int GetThermalPoliciesStatus(PhysicalGpuHandle gpu, ThermalPoliciesStatus* status) {
    GpuCall call = BeginGpuCall(kIdGetThermalPoliciesStatus, gpu, status, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(status, {kThermalPoliciesStatusV2})) return kIncompatibleStructVersion;
    if (!call.driver.Gpu(call.index).thermal.policiesValid) return kError;
    if (status->count > kMaxThermalPolicies) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        if (status->entries[i].controller != kThermalControllerGpu) return kInvalidArgument;
    }
    const GpuSettings& settings = call.driver.Settings(call.index);
    for (int i = 0; i < status->count; ++i) {
        status->entries[i].target = settings.thermalTarget;
        status->entries[i].flags = static_cast<std::uint8_t>(settings.thermalFlags);
    }
    return kOk;
}

}  // namespace simgpu::calls
