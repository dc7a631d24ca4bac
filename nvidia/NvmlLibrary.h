#pragma once

#include "nvidia/NvmlDeclarations.h"

namespace bridge {

inline constexpr const char* kNvmlLibraryName = "libnvidia-ml.so.1";

// The management library's reading functions; each is null when the library lacks it.
struct NvmlReads {
    nvml::InitFn init = nullptr;
    nvml::ShutdownFn shutdown = nullptr;
    nvml::DeviceGetCountFn getCount = nullptr;
    nvml::DeviceGetHandleByIndexFn getHandleByIndex = nullptr;
    nvml::DeviceGetPciInfoFn getPciInfo = nullptr;
    nvml::DeviceGetTextFn getName = nullptr;
    nvml::DeviceGetTextFn getVbiosVersion = nullptr;
    nvml::SystemGetDriverVersionFn getDriverVersion = nullptr;
    nvml::DeviceGetMemoryInfoFn getMemoryInfo = nullptr;
    nvml::DeviceGetUnsignedFn getMemoryBusWidth = nullptr;
    nvml::DeviceGetClockInfoFn getClockInfo = nullptr;
    nvml::DeviceGetClockFn getClock = nullptr;
    nvml::DeviceGetUtilizationRatesFn getUtilizationRates = nullptr;
    nvml::DeviceGetTemperatureFn getTemperature = nullptr;
    nvml::DeviceGetTemperatureThresholdFn getTemperatureThreshold = nullptr;
    nvml::DeviceGetMinMaxFn getPowerLimitConstraints = nullptr;
    nvml::DeviceGetUnsignedFn getPowerDefaultLimit = nullptr;
    nvml::DeviceGetUnsignedFn getPowerLimit = nullptr;
    nvml::DeviceGetUnsignedFn getPowerUsage = nullptr;
    nvml::DeviceGetUnsignedFn getNumFans = nullptr;
    nvml::DeviceGetFanSpeedFn getFanSpeed = nullptr;
    nvml::DeviceGetMinMaxFn getMinMaxFanSpeed = nullptr;
    nvml::DeviceGetFanSpeedRpmFn getFanSpeedRpm = nullptr;
    nvml::DeviceClockOffsetsFn getClockOffsets = nullptr;
    nvml::DeviceGetVfOffsetFn getGraphicsVfOffset = nullptr;
    nvml::DeviceGetMinMaxVfOffsetFn getGraphicsVfOffsetRange = nullptr;
    nvml::DeviceGetVfOffsetFn getMemoryVfOffset = nullptr;
    nvml::DeviceGetMinMaxVfOffsetFn getMemoryVfOffsetRange = nullptr;
};

// The management library's setting functions. Only NvmlSetter calls them.
struct NvmlSets {
    nvml::DeviceClockOffsetsFn setClockOffsets = nullptr;
    nvml::DeviceSetVfOffsetFn setGraphicsVfOffset = nullptr;
    nvml::DeviceSetVfOffsetFn setMemoryVfOffset = nullptr;
    nvml::DeviceSetUnsignedFn setPowerLimit = nullptr;
    nvml::DeviceSetTemperatureThresholdFn setTemperatureThreshold = nullptr;
    nvml::DeviceSetFanSpeedFn setFanSpeed = nullptr;
    nvml::DeviceSetDefaultFanSpeedFn setDefaultFanSpeed = nullptr;
    nvml::DeviceSetFanControlPolicyFn setFanControlPolicy = nullptr;
};

// The management library, found by dlopen's normal search; it counts as loaded only with its initialisation,
// enumeration and shut-down functions.
class NvmlLibrary {
public:
    NvmlLibrary() = default;
    ~NvmlLibrary() { Close(); }
    NvmlLibrary(const NvmlLibrary&) = delete;
    NvmlLibrary& operator=(const NvmlLibrary&) = delete;

    bool Open();  // true when loaded (already or now)
    void Close();
    bool Loaded() const { return library_ != nullptr; }

    const NvmlReads& Reads() const { return reads_; }
    const NvmlSets& Sets() const { return sets_; }

private:
    void* library_ = nullptr;
    NvmlReads reads_;
    NvmlSets sets_;
};

}  // namespace bridge
