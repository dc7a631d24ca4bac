#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

namespace {

// The older versions after a -9 to version 3: 1, then 2.
int QueryOlderCoolerSettings(PhysicalGpuHandle gpu, CoolerSettings& settings) {
    int status = gpu::QueryCoolerSettings(gpu, settings, kCoolerSettingsV1);
    if (status != kIncompatibleStructVersion) return status;
    return gpu::QueryCoolerSettings(gpu, settings, kCoolerSettingsV2);
}

// The last cooler of a version 3 answer. The older versions have shorter entries, of which only the first
// lies at the offsets declared here, so their first cooler stands for all.
const CoolerEntry* ReportedCooler(const CoolerSettings& settings) {
    unsigned count = gpu::BoundedCount(settings.count, kMaxCoolers);
    if (count == 0) return nullptr;
    return settings.version == kCoolerSettingsV3 ? &settings.coolers[count - 1] : &settings.coolers[0];
}

}  // namespace

GpuResult ReadFanState(FanState& fan) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    std::uint32_t rpm = 0;
    gpu::CallDriver<GetTachReadingFn>(kIdGetTachReading, gpu, &rpm);
    fan.tachometerRpm = rpm;

    CoolerSettings settings;
    int status = gpu::QueryCoolerSettings(gpu, settings, kCoolerSettingsV3);
    if (status == kIncompatibleStructVersion) {
        // The older versions fail silently: the result stays the first answer's -9, which shows nothing.
        if (QueryOlderCoolerSettings(gpu, settings) != kOk) return {status};
    } else if (status != kOk) {
        if (status == kError) gpu::DriverErrorText(status);  // fetched as the driver expects, not shown
        return {status};
    }
    if (const CoolerEntry* cooler = ReportedCooler(settings)) {
        fan.minimumLevel = cooler->minLevel;
        fan.maximumLevel = cooler->maxLevel;
        fan.currentLevel = cooler->currentLevel;
    }
    return {};
}
