#include "nvidia/ConnectionCalls.h"

#include <algorithm>
#include <cstring>

#include "gpu/DriverStatusText.h"
#include "nvidia/Bridge.h"

namespace bridge::connection_calls {

int Initialize() {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    return bridge.Initialize();
}

int Unload() {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    return bridge.Unload();
}

// The vendor's text when its library is there; the bridge's own for the statuses it answers otherwise.
int GetErrorMessage(int status, char* text) {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    if (auto vendor = bridge.Vendor().Function<driver::GetErrorMessageFn>(driver::kIdGetErrorMessage)) {
        return vendor(status, text);
    }
    if (text == nullptr) return driver::kInvalidArgument;
    const char* own = driver::StatusText(status);
    std::memset(text, 0, driver::kShortStringLength);
    std::memcpy(text, own, std::min<std::size_t>(std::strlen(own), driver::kShortStringLength - 1));
    return driver::kOk;
}

int EnumPhysicalGpus(driver::PhysicalGpuHandle handles[driver::kMaxPhysicalGpus], std::uint32_t* count) {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    if (!bridge.Ready()) return driver::kError;
    if (handles == nullptr || count == nullptr) return driver::kInvalidArgument;
    for (std::size_t index = 0; index < bridge.GpuCount(); ++index) handles[index] = bridge.Handle(index);
    *count = static_cast<std::uint32_t>(bridge.GpuCount());
    return driver::kOk;
}

int PciAddress(driver::PhysicalGpuHandle gpu, std::uint32_t address[4]) {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    if (!bridge.Ready()) return driver::kError;
    if (address == nullptr) return driver::kInvalidArgument;
    const BridgeGpu* found = bridge.Find(gpu);
    if (found == nullptr) return driver::kExpectedPhysicalGpuHandle;
    if (!found->address) return driver::kNoImplementation;
    address[0] = found->address->domain;
    address[1] = found->address->bus;
    address[2] = found->address->device;
    address[3] = found->address->function;
    return driver::kOk;
}

int HoldFanLevels() {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    bridge.Service().HoldFanLevels();
    return driver::kOk;
}

int RefusalReason(char* text, std::uint32_t size) {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    if (text == nullptr || size == 0) return driver::kInvalidArgument;
    const std::string& reason = bridge.Service().RefusalReason();
    std::size_t length = std::min<std::size_t>(reason.size(), size - 1);
    std::memcpy(text, reason.data(), length);
    text[length] = '\0';
    return driver::kOk;
}

}  // namespace bridge::connection_calls
