// A test double of the vendor's management library, built from the project's own declarations: it answers
// from fakenvml.txt beside the library and appends one line per call to fakenvml.journal there:
//   <function> <device index, or - for none> <return code> [key=value ...]

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

#include "nvidia/NvmlDeclarations.h"
#include "tests/nvidia/FakeNvmlDevice.h"

namespace {

using namespace fakenvml;
using nvml::Return;

struct Library {
    std::mutex mutex;
    int initCount = 0;
    FakeSystem system;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// Devices point into this array, as a driver's handles are opaque.
char deviceTokens[8];
constexpr int kMaxDevices = static_cast<int>(sizeof deviceTokens);

std::string Folder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Folder), &info) || !info.dli_fname) return ".";
    std::string path = info.dli_fname;
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

void Append(const std::string& line) {
    std::string path = Folder() + "/fakenvml.journal";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::fprintf(stderr, "fakenvml: cannot append to %s\n", path.c_str());
    }
    ::close(fd);
}

// One call: the library's lock, the device it addresses, and its journal line.
class Call {
public:
    Call(const char* function, nvml::Device device, bool needsDevice = true)
        : library_(TheLibrary()), lock_(library_.mutex), line_(function) {
        int index = -1;
        for (int i = 0; i < static_cast<int>(library_.system.devices.size()) && i < kMaxDevices; ++i) {
            if (device == reinterpret_cast<nvml::Device>(&deviceTokens[i])) index = i;
        }
        line_ += index < 0 ? " -" : " " + std::to_string(index);
        if (library_.initCount == 0) {
            status_ = nvml::kErrorUninitialized;
        } else if (needsDevice && index < 0) {
            status_ = nvml::kErrorInvalidArgument;
        } else if (index >= 0) {
            device_ = &library_.system.devices[index];
        }
    }
    ~Call() { Append(line_ + " " + std::to_string(status_) + values_ + "\n"); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    template <typename Value>
    Call& Add(const char* key, Value value) {
        values_ += std::string(" ") + key + "=" + std::to_string(value);
        return *this;
    }
    bool Failed() const { return status_ != nvml::kSuccess; }
    FakeDevice& Device() { return *device_; }
    FakeSystem& System() { return library_.system; }
    Return Answer(Return status) {
        status_ = status;
        return status;
    }
    Return Status() const { return status_; }
    // A set answers the device's set status when the description gives one.
    bool SetRefused() {
        if (device_->rootOnly && ::geteuid() != 0) {
            status_ = nvml::kErrorNoPermission;
        } else if (device_->onlySetRefused != 0 && ++device_->setsSeen != device_->onlySetRefused) {
            return false;
        } else if (device_->setStatus != 0) {
            status_ = static_cast<Return>(device_->setStatus);
        }
        return Failed();
    }

private:
    Library& library_;
    std::unique_lock<std::mutex> lock_;
    std::string line_;
    std::string values_;
    FakeDevice* device_ = nullptr;
    Return status_ = nvml::kSuccess;
};

Return CopyText(Call& call, const std::string& text, char* buffer, unsigned length) {
    if (buffer == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    if (text.size() + 1 > length) return call.Answer(nvml::kErrorInsufficientSize);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return nvml::kSuccess;
}

Return Put(Call& call, unsigned* out, unsigned value) {
    if (out == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    *out = value;
    return nvml::kSuccess;
}

}  // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT Return nvmlInit_v2() {
    Library& library = TheLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    Return status = nvml::kSuccess;
    if (library.initCount == 0) {
        std::string error;
        if (!ReadDescription(Folder() + "/fakenvml.txt", library.system, error)) {
            std::fprintf(stderr, "fakenvml: %s\n", error.c_str());
            status = nvml::kErrorUnknown;
        }
    }
    if (status == nvml::kSuccess) ++library.initCount;
    Append("nvmlInit_v2 - " + std::to_string(status) + "\n");
    return status;
}

FAKE_EXPORT Return nvmlShutdown() {
    Call call("nvmlShutdown", nullptr, false);
    if (!call.Failed()) --TheLibrary().initCount;
    return call.Status();
}

FAKE_EXPORT Return nvmlDeviceGetCount_v2(unsigned* count) {
    Call call("nvmlDeviceGetCount_v2", nullptr, false);
    if (call.Failed()) return call.Status();
    return Put(call, count, static_cast<unsigned>(call.System().devices.size()));
}

FAKE_EXPORT Return nvmlDeviceGetHandleByIndex_v2(unsigned index, nvml::Device* device) {
    Call call("nvmlDeviceGetHandleByIndex_v2", nullptr, false);
    call.Add("index", index);
    if (call.Failed()) return call.Status();
    if (device == nullptr || index >= call.System().devices.size() || index >= kMaxDevices) {
        return call.Answer(nvml::kErrorInvalidArgument);
    }
    *device = reinterpret_cast<nvml::Device>(&deviceTokens[index]);
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetPciInfo_v3(nvml::Device device, nvml::PciInfo* pci) {
    Call call("nvmlDeviceGetPciInfo_v3", device);
    if (call.Failed()) return call.Status();
    if (pci == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    *pci = {};
    pci->domain = call.Device().domain;
    pci->bus = call.Device().bus;
    std::snprintf(pci->busId, sizeof pci->busId, "%08X:%02X:00.0", call.Device().domain, call.Device().bus);
    std::snprintf(pci->busIdLegacy, sizeof pci->busIdLegacy, "%04X:%02X:00.0", call.Device().domain,
                  call.Device().bus);
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetName(nvml::Device device, char* name, unsigned length) {
    Call call("nvmlDeviceGetName", device);
    return call.Failed() ? call.Status() : CopyText(call, call.Device().name, name, length);
}

FAKE_EXPORT Return nvmlDeviceGetVbiosVersion(nvml::Device device, char* text, unsigned length) {
    Call call("nvmlDeviceGetVbiosVersion", device);
    return call.Failed() ? call.Status() : CopyText(call, call.Device().vbios, text, length);
}

FAKE_EXPORT Return nvmlSystemGetDriverVersion(char* text, unsigned length) {
    Call call("nvmlSystemGetDriverVersion", nullptr, false);
    return call.Failed() ? call.Status() : CopyText(call, call.System().driverVersion, text, length);
}

FAKE_EXPORT Return nvmlDeviceGetMemoryInfo(nvml::Device device, nvml::Memory* memory) {
    constexpr unsigned long long kBytesPerMB = 1024ull * 1024;
    Call call("nvmlDeviceGetMemoryInfo", device);
    if (call.Failed()) return call.Status();
    if (memory == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    const FakeDevice& fake = call.Device();
    *memory = {fake.memoryTotalMB * kBytesPerMB, (fake.memoryTotalMB - fake.memoryUsedMB) * kBytesPerMB,
               fake.memoryUsedMB * kBytesPerMB};
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetMemoryBusWidth(nvml::Device device, unsigned* width) {
    Call call("nvmlDeviceGetMemoryBusWidth", device);
    return call.Failed() ? call.Status() : Put(call, width, call.Device().busWidth);
}

FAKE_EXPORT Return nvmlDeviceGetClockInfo(nvml::Device device, nvml::ClockType type, unsigned* mhz) {
    Call call("nvmlDeviceGetClockInfo", device);
    call.Add("type", static_cast<unsigned>(type));
    if (call.Failed()) return call.Status();
    const FakeDevice& fake = call.Device();
    switch (type) {
        case nvml::kClockGraphics: return Put(call, mhz, fake.graphicsMHz);
        case nvml::kClockSm: return Put(call, mhz, fake.smMHz);
        case nvml::kClockMem: return Put(call, mhz, fake.memoryMHz);
        default: return call.Answer(nvml::kErrorNotSupported);
    }
}

FAKE_EXPORT Return nvmlDeviceGetClock(nvml::Device device, nvml::ClockType type, nvml::ClockId id,
                                      unsigned* mhz) {
    Call call("nvmlDeviceGetClock", device);
    call.Add("type", static_cast<unsigned>(type)).Add("id", static_cast<unsigned>(id));
    if (call.Failed()) return call.Status();
    const FakeDevice& fake = call.Device();
    bool graphics = type == nvml::kClockGraphics || type == nvml::kClockSm;
    if (type == nvml::kClockVideo) return call.Answer(nvml::kErrorNotSupported);
    switch (id) {
        case nvml::kClockIdCurrent: return Put(call, mhz, graphics ? fake.graphicsMHz : fake.memoryMHz);
        case nvml::kClockIdAppClockDefault:
            return Put(call, mhz, graphics ? fake.baseGraphicsMHz : fake.baseMemoryMHz);
        case nvml::kClockIdCustomerBoostMax:
            return Put(call, mhz, graphics ? fake.boostGraphicsMHz : fake.boostMemoryMHz);
        default: return call.Answer(nvml::kErrorNotSupported);
    }
}

FAKE_EXPORT Return nvmlDeviceGetUtilizationRates(nvml::Device device, nvml::Utilization* utilization) {
    Call call("nvmlDeviceGetUtilizationRates", device);
    if (call.Failed()) return call.Status();
    if (utilization == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    *utilization = {call.Device().gpuLoad, call.Device().memoryLoad};
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetTemperature(nvml::Device device, nvml::TemperatureSensor sensor,
                                            unsigned* celsius) {
    Call call("nvmlDeviceGetTemperature", device);
    if (call.Failed()) return call.Status();
    if (sensor != nvml::kTemperatureGpu) return call.Answer(nvml::kErrorInvalidArgument);
    return Put(call, celsius, call.Device().temperatureC);
}

FAKE_EXPORT Return nvmlDeviceGetTemperatureThreshold(nvml::Device device,
                                                     nvml::TemperatureThreshold threshold,
                                                     unsigned* celsius) {
    Call call("nvmlDeviceGetTemperatureThreshold", device);
    call.Add("threshold", static_cast<unsigned>(threshold));
    if (call.Failed()) return call.Status();
    const FakeDevice& fake = call.Device();
    switch (threshold) {
        case nvml::kThresholdAcousticMin: return Put(call, celsius, fake.acousticMinC);
        case nvml::kThresholdAcousticCurrent: return Put(call, celsius, fake.acousticC);
        case nvml::kThresholdAcousticMax: return Put(call, celsius, fake.acousticMaxC);
        default: return call.Answer(nvml::kErrorNotSupported);
    }
}

FAKE_EXPORT Return nvmlDeviceSetTemperatureThreshold(nvml::Device device,
                                                     nvml::TemperatureThreshold threshold, int* celsius) {
    Call call("nvmlDeviceSetTemperatureThreshold", device);
    call.Add("threshold", static_cast<unsigned>(threshold));
    if (celsius != nullptr) call.Add("temperature", *celsius);
    if (call.Failed() || call.SetRefused()) return call.Status();
    FakeDevice& fake = call.Device();
    if (threshold != nvml::kThresholdAcousticCurrent || celsius == nullptr || *celsius < 0 ||
        static_cast<unsigned>(*celsius) < fake.acousticMinC ||
        static_cast<unsigned>(*celsius) > fake.acousticMaxC) {
        return call.Answer(nvml::kErrorInvalidArgument);
    }
    fake.acousticC = static_cast<unsigned>(*celsius);
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetPowerManagementLimitConstraints(nvml::Device device, unsigned* minimum,
                                                                unsigned* maximum) {
    Call call("nvmlDeviceGetPowerManagementLimitConstraints", device);
    if (call.Failed()) return call.Status();
    if (minimum == nullptr || maximum == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    *minimum = call.Device().powerMinMW;
    *maximum = call.Device().powerMaxMW;
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetPowerManagementDefaultLimit(nvml::Device device, unsigned* milliwatts) {
    Call call("nvmlDeviceGetPowerManagementDefaultLimit", device);
    return call.Failed() ? call.Status() : Put(call, milliwatts, call.Device().powerDefaultMW);
}

FAKE_EXPORT Return nvmlDeviceGetPowerManagementLimit(nvml::Device device, unsigned* milliwatts) {
    Call call("nvmlDeviceGetPowerManagementLimit", device);
    return call.Failed() ? call.Status() : Put(call, milliwatts, call.Device().powerLimitMW);
}

FAKE_EXPORT Return nvmlDeviceSetPowerManagementLimit(nvml::Device device, unsigned milliwatts) {
    Call call("nvmlDeviceSetPowerManagementLimit", device);
    call.Add("limit", milliwatts);
    if (call.Failed() || call.SetRefused()) return call.Status();
    FakeDevice& fake = call.Device();
    if (milliwatts < fake.powerMinMW || milliwatts > fake.powerMaxMW)
        return call.Answer(nvml::kErrorInvalidArgument);
    fake.powerLimitMW = milliwatts;
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetPowerUsage(nvml::Device device, unsigned* milliwatts) {
    Call call("nvmlDeviceGetPowerUsage", device);
    return call.Failed() ? call.Status() : Put(call, milliwatts, call.Device().powerUseMW);
}

FAKE_EXPORT Return nvmlDeviceGetNumFans(nvml::Device device, unsigned* fans) {
    Call call("nvmlDeviceGetNumFans", device);
    return call.Failed() ? call.Status() : Put(call, fans, call.Device().fans);
}

FAKE_EXPORT Return nvmlDeviceGetFanSpeed_v2(nvml::Device device, unsigned fan, unsigned* percent) {
    Call call("nvmlDeviceGetFanSpeed_v2", device);
    call.Add("fan", fan);
    if (call.Failed()) return call.Status();
    if (fan >= call.Device().fans) return call.Answer(nvml::kErrorInvalidArgument);
    return Put(call, percent, call.Device().fanPercent[fan]);
}

FAKE_EXPORT Return nvmlDeviceGetMinMaxFanSpeed(nvml::Device device, unsigned* minimum, unsigned* maximum) {
    Call call("nvmlDeviceGetMinMaxFanSpeed", device);
    if (call.Failed()) return call.Status();
    if (minimum == nullptr || maximum == nullptr) return call.Answer(nvml::kErrorInvalidArgument);
    *minimum = call.Device().fanMinPercent;
    *maximum = call.Device().fanMaxPercent;
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceGetFanSpeedRPM(nvml::Device device, nvml::FanSpeedInfo* info) {
    Call call("nvmlDeviceGetFanSpeedRPM", device);
    if (call.Failed()) return call.Status();
    if (info == nullptr || info->version != nvml::kFanSpeedInfoV1 || info->fan >= call.Device().fans) {
        return call.Answer(nvml::kErrorInvalidArgument);
    }
    info->speed = call.Device().fanRpm;
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceSetFanSpeed_v2(nvml::Device device, unsigned fan, unsigned percent) {
    Call call("nvmlDeviceSetFanSpeed_v2", device);
    call.Add("fan", fan).Add("speed", percent);
    if (call.Failed() || call.SetRefused()) return call.Status();
    FakeDevice& fake = call.Device();
    if (fan >= fake.fans || percent < fake.fanMinPercent || percent > fake.fanMaxPercent) {
        return call.Answer(nvml::kErrorInvalidArgument);
    }
    fake.fanPercent[fan] = percent;
    fake.fanPolicy[fan] = nvml::kFanPolicyManual;
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceSetDefaultFanSpeed_v2(nvml::Device device, unsigned fan) {
    Call call("nvmlDeviceSetDefaultFanSpeed_v2", device);
    call.Add("fan", fan);
    if (call.Failed() || call.SetRefused()) return call.Status();
    if (fan >= call.Device().fans) return call.Answer(nvml::kErrorInvalidArgument);
    call.Device().fanPercent[fan] = call.Device().fanDefaultPercent;
    return nvml::kSuccess;
}

FAKE_EXPORT Return nvmlDeviceSetFanControlPolicy(nvml::Device device, unsigned fan, unsigned policy) {
    Call call("nvmlDeviceSetFanControlPolicy", device);
    call.Add("fan", fan).Add("policy", policy);
    if (call.Failed() || call.SetRefused()) return call.Status();
    if (fan >= call.Device().fans || policy > nvml::kFanPolicyManual)
        return call.Answer(nvml::kErrorInvalidArgument);
    call.Device().fanPolicy[fan] = policy;
    return nvml::kSuccess;
}

namespace {

struct OffsetField {
    int FakeDevice::*current;
    int FakeDevice::*minimum;
    int FakeDevice::*maximum;
};

OffsetField OffsetOf(unsigned type) {
    return type == nvml::kClockGraphics
               ? OffsetField{&FakeDevice::graphicsOffsetMHz, &FakeDevice::graphicsOffsetMinMHz,
                             &FakeDevice::graphicsOffsetMaxMHz}
               : OffsetField{&FakeDevice::memoryOffsetMHz, &FakeDevice::memoryOffsetMinMHz,
                             &FakeDevice::memoryOffsetMaxMHz};
}

Return GetOffset(Call& call, unsigned type, int* offset, int* minimum, int* maximum) {
    if (type != nvml::kClockGraphics && type != nvml::kClockMem) return call.Answer(nvml::kErrorNotSupported);
    const FakeDevice& fake = call.Device();
    OffsetField field = OffsetOf(type);
    if (offset) *offset = fake.*field.current;
    if (minimum) *minimum = fake.*field.minimum;
    if (maximum) *maximum = fake.*field.maximum;
    return nvml::kSuccess;
}

Return SetOffset(Call& call, unsigned type, int offset) {
    if (call.SetRefused()) return call.Status();
    if (type != nvml::kClockGraphics && type != nvml::kClockMem) return call.Answer(nvml::kErrorNotSupported);
    FakeDevice& fake = call.Device();
    OffsetField field = OffsetOf(type);
    if (offset < fake.*field.minimum || offset > fake.*field.maximum)
        return call.Answer(nvml::kErrorInvalidArgument);
    fake.*field.current = offset;
    return nvml::kSuccess;
}

}  // namespace

FAKE_EXPORT Return nvmlDeviceGetClockOffsets(nvml::Device device, nvml::ClockOffset* info) {
    Call call("nvmlDeviceGetClockOffsets", device);
    if (call.Failed()) return call.Status();
    if (!call.Device().clockOffsetsCall) return call.Answer(nvml::kErrorFunctionNotFound);
    if (info == nullptr || info->version != nvml::kClockOffsetV1 || info->pstate != nvml::kPstate0) {
        return call.Answer(nvml::kErrorInvalidArgument);
    }
    call.Add("type", info->type).Add("pstate", info->pstate);
    return GetOffset(call, info->type, &info->clockOffsetMHz, &info->minClockOffsetMHz,
                     &info->maxClockOffsetMHz);
}

FAKE_EXPORT Return nvmlDeviceSetClockOffsets(nvml::Device device, nvml::ClockOffset* info) {
    Call call("nvmlDeviceSetClockOffsets", device);
    if (info != nullptr)
        call.Add("type", info->type).Add("pstate", info->pstate).Add("offset", info->clockOffsetMHz);
    if (call.Failed()) return call.Status();
    if (!call.Device().clockOffsetsCall) return call.Answer(nvml::kErrorFunctionNotFound);
    if (info == nullptr || info->version != nvml::kClockOffsetV1 || info->pstate != nvml::kPstate0) {
        return call.Answer(nvml::kErrorInvalidArgument);
    }
    return SetOffset(call, info->type, info->clockOffsetMHz);
}

FAKE_EXPORT Return nvmlDeviceGetGpcClkVfOffset(nvml::Device device, int* offset) {
    Call call("nvmlDeviceGetGpcClkVfOffset", device);
    return call.Failed() ? call.Status() : GetOffset(call, nvml::kClockGraphics, offset, nullptr, nullptr);
}

FAKE_EXPORT Return nvmlDeviceGetGpcClkMinMaxVfOffset(nvml::Device device, int* minimum, int* maximum) {
    Call call("nvmlDeviceGetGpcClkMinMaxVfOffset", device);
    return call.Failed() ? call.Status() : GetOffset(call, nvml::kClockGraphics, nullptr, minimum, maximum);
}

FAKE_EXPORT Return nvmlDeviceSetGpcClkVfOffset(nvml::Device device, int offset) {
    Call call("nvmlDeviceSetGpcClkVfOffset", device);
    call.Add("offset", offset);
    return call.Failed() ? call.Status() : SetOffset(call, nvml::kClockGraphics, offset);
}

FAKE_EXPORT Return nvmlDeviceGetMemClkVfOffset(nvml::Device device, int* offset) {
    Call call("nvmlDeviceGetMemClkVfOffset", device);
    return call.Failed() ? call.Status() : GetOffset(call, nvml::kClockMem, offset, nullptr, nullptr);
}

FAKE_EXPORT Return nvmlDeviceGetMemClkMinMaxVfOffset(nvml::Device device, int* minimum, int* maximum) {
    Call call("nvmlDeviceGetMemClkMinMaxVfOffset", device);
    return call.Failed() ? call.Status() : GetOffset(call, nvml::kClockMem, nullptr, minimum, maximum);
}

FAKE_EXPORT Return nvmlDeviceSetMemClkVfOffset(nvml::Device device, int offset) {
    Call call("nvmlDeviceSetMemClkVfOffset", device);
    call.Add("offset", offset);
    return call.Failed() ? call.Status() : SetOffset(call, nvml::kClockMem, offset);
}

// Each export has the type the bridge resolves it as.
static_assert(std::is_same_v<decltype(&nvmlInit_v2), nvml::InitFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceGetPciInfo_v3), nvml::DeviceGetPciInfoFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceGetName), nvml::DeviceGetTextFn>);
static_assert(std::is_same_v<decltype(&nvmlSystemGetDriverVersion), nvml::SystemGetDriverVersionFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceGetClock), nvml::DeviceGetClockFn>);
static_assert(
    std::is_same_v<decltype(&nvmlDeviceGetTemperatureThreshold), nvml::DeviceGetTemperatureThresholdFn>);
static_assert(
    std::is_same_v<decltype(&nvmlDeviceSetTemperatureThreshold), nvml::DeviceSetTemperatureThresholdFn>);
static_assert(
    std::is_same_v<decltype(&nvmlDeviceGetPowerManagementLimitConstraints), nvml::DeviceGetMinMaxFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceSetPowerManagementLimit), nvml::DeviceSetUnsignedFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceGetFanSpeedRPM), nvml::DeviceGetFanSpeedRpmFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceSetFanSpeed_v2), nvml::DeviceSetFanSpeedFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceSetDefaultFanSpeed_v2), nvml::DeviceSetDefaultFanSpeedFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceSetFanControlPolicy), nvml::DeviceSetFanControlPolicyFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceGetClockOffsets), nvml::DeviceClockOffsetsFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceGetGpcClkMinMaxVfOffset), nvml::DeviceGetMinMaxVfOffsetFn>);
static_assert(std::is_same_v<decltype(&nvmlDeviceSetMemClkVfOffset), nvml::DeviceSetVfOffsetFn>);
