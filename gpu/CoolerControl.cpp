#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"
#include "gpu/TuningPath.h"

using namespace driver;

namespace {

int SendCoolerLevel(PhysicalGpuHandle gpu, std::uint32_t level, std::uint32_t policy) {
    CoolerLevels levels{};
    levels.version = kCoolerLevelsV1;
    levels.coolers[0].level = level;
    levels.coolers[0].policy = policy;
    return gpu::NoteSetStatus(
        gpu::CallDriver<SetCoolerLevelsFn>(kIdSetCoolerLevels, gpu, kAllCoolers, &levels));
}

}  // namespace

GpuResult SetFanLevel(int level) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    std::uint32_t policy = kCoolerPolicyFixedLevel;
    if (level == -1) {
        CoolerSettings settings;
        const int status = gpu::QueryCoolerSettings(gpu, settings, kCoolerSettingsV3);
        if (status != kOk) return {status};
        level = static_cast<int>(settings.coolers[0].minLevel);
        policy = settings.coolers[0].defaultPolicy;
    }
    return {SendCoolerLevel(gpu, static_cast<std::uint32_t>(level), policy)};
}

GpuResult RestoreFanDefault() {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    CoolerSettings settings;
    gpu::QueryCoolerSettings(gpu, settings, kCoolerSettingsV3);
    return {SendCoolerLevel(gpu, settings.coolers[0].minLevel, kCoolerPolicyDriverDefault)};
}
