#include <algorithm>

#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

GpuResult ReadGpuTemperature(TemperatureState& temperature) {
    // Enumerated afresh, so a handle that the driver invalidated since start-up is not used.
    PhysicalGpuHandle handles[kMaxPhysicalGpus] = {};
    std::uint32_t count = 0;
    int status = gpu::CallDriver<EnumPhysicalGpusFn>(kIdEnumPhysicalGpus, handles, &count);
    if (status != kOk) {
        gpu::Diagnostic("NVAPI Error: %s\n", gpu::DriverErrorText(status).c_str());
        return {kError};
    }
    GpuAccess fresh;
    std::copy(std::begin(handles), std::end(handles), fresh.gpuHandles);
    fresh.selectedGpu = g_gpuAccess.selectedGpu;

    ThermalSettings settings{};
    settings.version = kThermalSettingsV2;
    settings.count = kMaxThermalSensors;
    status = gpu::CallDriver<GetThermalSettingsFn>(kIdGetThermalSettings, gpu::SelectedGpu(fresh),
                                                   kAllThermalSensors, &settings);
    if (status != kOk) return {status};
    for (unsigned i = 0; i < gpu::BoundedCount(settings.count, kMaxThermalSensors); ++i) {
        const ThermalSensor& sensor = settings.sensors[i];
        if (sensor.target != kThermalTargetGpu) continue;
        temperature.current = sensor.currentC;
        temperature.minimum = sensor.defaultMinC;
        temperature.maximum = sensor.defaultMaxC;
        return {};
    }
    return {kError};  // no sensor targets the GPU; the output stays as it was
}

GpuResult ReadGpuUsage(UsageState& usage) {
    DynamicPstatesInfo info{};
    info.version = kDynamicPstatesInfoV1;
    const int status =
        gpu::CallDriver<GetDynamicPstatesInfoExFn>(kIdGetDynamicPstatesInfoEx, gpu::SelectedGpu(), &info);
    if (status != kOk) return {status};
    const UtilizationEntry& gpuEntry = info.utilization[kUtilizationGpu];
    const UtilizationEntry& frameBufferEntry = info.utilization[kUtilizationFrameBuffer];
    bool gpuPresent = (gpuEntry.present & 1) != 0;
    if (gpuPresent) usage.gpuPercent = gpuEntry.percent;
    if ((frameBufferEntry.present & 1) == 0) return {gpuPresent ? kOk : kError};
    usage.frameBufferPercent = frameBufferEntry.percent;
    return {};
}

GpuResult ReadVideoMemoryUse(MemoryUse& memory) {
    MemoryInfo info{};
    info.version = kMemoryInfoV2;
    const int status =
        gpu::CallDriver<GetDisplayDriverMemoryInfoFn>(kIdGetDisplayDriverMemoryInfo, DisplayHandle{}, &info);
    if (status != kOk) return {status};
    memory.usedKB = info.dedicatedKB - info.currentAvailableDedicatedKB;
    memory.freeKB = info.currentAvailableDedicatedKB;
    memory.availableKB = info.availableDedicatedKB;
    return {};
}
