#include "Zentrovia/gpu/DriverQueries.h"
#include "Zentrovia/gpu/GpuAccess.h"
#include "platform/MessageBox.h"

using namespace driver;

namespace {

void ShowFanReadError(const char* text, platform::MessageIcon icon = platform::MessageIcon::Error) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = "NVAPI信息";
    request.icon = icon;
    request.buttons = platform::MessageButtons::Ok;
    platform::ShowMessageBox(request);
}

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

bool ReadFanState(FanState& fan) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    std::uint32_t rpm = 0;
    gpu::CallDriver<GetTachReadingFn>(kIdGetTachReading, gpu, &rpm);
    fan.tachometerRpm = rpm;

    CoolerSettings settings;
    int status = gpu::QueryCoolerSettings(gpu, settings, kCoolerSettingsV3);
    switch (status) {
        case kOk: break;
        case kIncompatibleStructVersion:
            if (QueryOlderCoolerSettings(gpu, settings) != kOk) return false;
            break;
        case kExpectedPhysicalGpuHandle: ShowFanReadError(" GPU物理地址无效."); return false;
        case kHandleInvalidated: ShowFanReadError("Handle passed has been invalidated ."); return false;
        case kInvalidArgument:
            ShowFanReadError("程序参数错误.", platform::MessageIcon::Information);
            return false;
        case kError:
            gpu::DriverErrorText(status);  // fetched as the driver expects, not shown
            ShowFanReadError("NVAPI读取GPU温度失败: ");
            return false;
        default: return false;  // any other failure: nothing was read
    }
    if (const CoolerEntry* cooler = ReportedCooler(settings)) {
        fan.minimumLevel = cooler->minLevel;
        fan.maximumLevel = cooler->maxLevel;
        fan.currentLevel = cooler->currentLevel;
    }
    return true;
}
