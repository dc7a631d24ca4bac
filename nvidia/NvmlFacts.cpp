// The card facts answered from the management library: name, BIOS, bus width, memory and driver version.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "nvidia/NvmlCalls.h"
#include "nvidia/NvmlQueries.h"

namespace bridge::nvml_calls {

namespace {

using namespace driver;

// Reads a text of the library into a driver's 64-character buffer, always terminated.
int CopyText(nvml::Return result, const char* text, char* buffer) {
    if (result != nvml::kSuccess) return kError;
    std::memset(buffer, 0, kShortStringLength);
    std::memcpy(buffer, text,
                std::min<std::size_t>(strnlen(text, nvml::kStringBufferSize), kShortStringLength - 1));
    return kOk;
}

int ReadDeviceText(nvml::DeviceGetTextFn function, nvml::Device device, char* buffer) {
    if (buffer == nullptr) return kInvalidArgument;
    if (!function) return kNoImplementation;
    char text[nvml::kStringBufferSize] = {};
    return CopyText(function(device, text, sizeof text), text, buffer);
}

constexpr std::uint32_t kBytesPerKB = 1024;

}  // namespace

int GetFullName(const NvmlGpu& gpu, char* name) {
    return ReadDeviceText(gpu.reads.getName, gpu.device, name);
}

int GetVbiosVersionString(const NvmlGpu& gpu, char* text) {
    return ReadDeviceText(gpu.reads.getVbiosVersion, gpu.device, text);
}

int GetFrameBufferWidth(const NvmlGpu& gpu, std::uint32_t* widthBits, std::uint32_t* location) {
    if (widthBits == nullptr) return kInvalidArgument;
    std::optional<unsigned> width = ReadUnsigned(gpu.reads.getMemoryBusWidth, gpu.device);
    if (!width) return kError;
    *widthBits = *width;
    if (location != nullptr) *location = 1;
    return kOk;
}

int GetDisplayDriverMemoryInfo(const NvmlGpu& gpu, MemoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    bool version2 = info->version == kMemoryInfoV2;
    if (!version2 && info->version != kMemoryInfoV1) return kIncompatibleStructVersion;
    nvml::Memory memory{};
    if (!gpu.reads.getMemoryInfo || gpu.reads.getMemoryInfo(gpu.device, &memory) != nvml::kSuccess)
        return kError;
    auto dedicated = static_cast<std::uint32_t>(memory.total / kBytesPerKB);
    info->dedicatedKB = dedicated;
    info->availableDedicatedKB = dedicated;
    info->systemKB = 0;
    info->sharedSystemKB = 0;
    if (version2) info->currentAvailableDedicatedKB = static_cast<std::uint32_t>(memory.free / kBytesPerKB);
    return kOk;
}

// "550.54.14" is 55054, as the driver's own version number reads "335.23" as 33523.
int GetDisplayDriverVersion(const NvmlGpu& gpu, DriverVersion* version) {
    if (version == nullptr) return kInvalidArgument;
    if (version->version != kDriverVersionV1) return kIncompatibleStructVersion;
    char text[nvml::kStringBufferSize] = {};
    if (!gpu.reads.getDriverVersion || gpu.reads.getDriverVersion(text, sizeof text) != nvml::kSuccess) {
        return kError;
    }
    char* end = nullptr;
    unsigned long major = std::strtoul(text, &end, 10);
    unsigned long minor = *end == '.' ? std::strtoul(end + 1, nullptr, 10) % 100 : 0;
    std::memset(version->unused, 0, sizeof version->unused);
    version->driverVersion = static_cast<std::uint32_t>(major * 100 + minor);
    return kOk;
}

}  // namespace bridge::nvml_calls
