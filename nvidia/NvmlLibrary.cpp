#include "nvidia/NvmlLibrary.h"

#include <dlfcn.h>

namespace bridge {

namespace {

template <typename Fn>
void Resolve(void* library, const char* symbol, Fn& function) {
    function = reinterpret_cast<Fn>(dlsym(library, symbol));
}

void ResolveReads(void* library, NvmlReads& reads) {
    Resolve(library, "nvmlInit_v2", reads.init);
    Resolve(library, "nvmlShutdown", reads.shutdown);
    Resolve(library, "nvmlDeviceGetCount_v2", reads.getCount);
    Resolve(library, "nvmlDeviceGetHandleByIndex_v2", reads.getHandleByIndex);
    Resolve(library, "nvmlDeviceGetPciInfo_v3", reads.getPciInfo);
    Resolve(library, "nvmlDeviceGetName", reads.getName);
    Resolve(library, "nvmlDeviceGetVbiosVersion", reads.getVbiosVersion);
    Resolve(library, "nvmlSystemGetDriverVersion", reads.getDriverVersion);
    Resolve(library, "nvmlDeviceGetMemoryInfo", reads.getMemoryInfo);
    Resolve(library, "nvmlDeviceGetMemoryBusWidth", reads.getMemoryBusWidth);
    Resolve(library, "nvmlDeviceGetClockInfo", reads.getClockInfo);
    Resolve(library, "nvmlDeviceGetClock", reads.getClock);
    Resolve(library, "nvmlDeviceGetUtilizationRates", reads.getUtilizationRates);
    Resolve(library, "nvmlDeviceGetTemperature", reads.getTemperature);
    Resolve(library, "nvmlDeviceGetTemperatureThreshold", reads.getTemperatureThreshold);
    Resolve(library, "nvmlDeviceGetPowerManagementLimitConstraints", reads.getPowerLimitConstraints);
    Resolve(library, "nvmlDeviceGetPowerManagementDefaultLimit", reads.getPowerDefaultLimit);
    Resolve(library, "nvmlDeviceGetPowerManagementLimit", reads.getPowerLimit);
    Resolve(library, "nvmlDeviceGetPowerUsage", reads.getPowerUsage);
    Resolve(library, "nvmlDeviceGetNumFans", reads.getNumFans);
    Resolve(library, "nvmlDeviceGetFanSpeed_v2", reads.getFanSpeed);
    Resolve(library, "nvmlDeviceGetMinMaxFanSpeed", reads.getMinMaxFanSpeed);
    Resolve(library, "nvmlDeviceGetFanSpeedRPM", reads.getFanSpeedRpm);
    Resolve(library, "nvmlDeviceGetClockOffsets", reads.getClockOffsets);
    Resolve(library, "nvmlDeviceGetGpcClkVfOffset", reads.getGraphicsVfOffset);
    Resolve(library, "nvmlDeviceGetGpcClkMinMaxVfOffset", reads.getGraphicsVfOffsetRange);
    Resolve(library, "nvmlDeviceGetMemClkVfOffset", reads.getMemoryVfOffset);
    Resolve(library, "nvmlDeviceGetMemClkMinMaxVfOffset", reads.getMemoryVfOffsetRange);
}

void ResolveSets(void* library, NvmlSets& sets) {
    Resolve(library, "nvmlDeviceSetClockOffsets", sets.setClockOffsets);
    Resolve(library, "nvmlDeviceSetGpcClkVfOffset", sets.setGraphicsVfOffset);
    Resolve(library, "nvmlDeviceSetMemClkVfOffset", sets.setMemoryVfOffset);
    Resolve(library, "nvmlDeviceSetPowerManagementLimit", sets.setPowerLimit);
    Resolve(library, "nvmlDeviceSetTemperatureThreshold", sets.setTemperatureThreshold);
    Resolve(library, "nvmlDeviceSetFanSpeed_v2", sets.setFanSpeed);
    Resolve(library, "nvmlDeviceSetDefaultFanSpeed_v2", sets.setDefaultFanSpeed);
    Resolve(library, "nvmlDeviceSetFanControlPolicy", sets.setFanControlPolicy);
}

}  // namespace

bool NvmlLibrary::Open() {
    if (library_ != nullptr) return true;
    void* library = dlopen(kNvmlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    ResolveReads(library, reads_);
    if (!reads_.init || !reads_.shutdown || !reads_.getCount || !reads_.getHandleByIndex) {
        reads_ = {};
        dlclose(library);
        return false;
    }
    ResolveSets(library, sets_);
    library_ = library;
    return true;
}

void NvmlLibrary::Close() {
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
    reads_ = {};
    sets_ = {};
}

}  // namespace bridge
