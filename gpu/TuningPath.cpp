#include "gpu/TuningPath.h"

#include "gpu/BridgeInterface.h"
#include "gpu/DriverLoader.h"

using namespace driver;

namespace {

std::function<void()>& RefusalObserver() {
    static std::function<void()> observer;
    return observer;
}

}  // namespace

GpuResult ReadGpuPciAddress(PhysicalGpuHandle gpu, tune::PciAddress& address) {
    std::uint32_t parts[4] = {};
    int status = gpu::CallDriver<BridgePciAddressFn>(kIdBridgePciAddress, gpu, parts);
    if (status == kOk) {
        address = {parts[0], parts[1], parts[2], parts[3]};
        return {};
    }
    if (status != kNoImplementation) return {status};
    std::uint32_t bus = 0;
    status = gpu::CallDriver<GetBusIdFn>(kIdGetBusId, gpu, &bus);
    if (status != kOk) return {status};
    address = {0, bus, 0, 0};
    return {};
}

GpuResult HoldFanLevelAfterExit() {
    int status = gpu::CallDriver<BridgeHoldFanLevelsFn>(kIdBridgeHoldFanLevels);
    return {status == kNoImplementation ? kOk : status};
}

std::string TuningRefusalReason() {
    char text[tune::kMaxLineBytes] = {};
    if (gpu::CallDriver<BridgeRefusalReasonFn>(kIdBridgeRefusalReason, text,
                                               static_cast<std::uint32_t>(sizeof text)) != kOk) {
        return {};
    }
    text[sizeof text - 1] = '\0';
    return text;
}

void SetTuningRefusalObserver(std::function<void()> observer) { RefusalObserver() = std::move(observer); }

int gpu::NoteSetStatus(int status) {
    if (status == kInvalidUserPrivilege && RefusalObserver()) RefusalObserver()();
    return status;
}
