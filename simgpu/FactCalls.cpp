// The card facts: name, memory, BIOS, driver version and chipset.

#include <cstring>

#include "simgpu/DriverCall.h"
#include "simgpu/DriverCalls.h"

namespace simgpu::calls {

using namespace driver;

int GetFullName(PhysicalGpuHandle gpu, char* name) {
    GpuCall call = BeginGpuCall(kIdGetFullName, gpu, name, false);
    if (call.status) return call.status;
    CopyShortString(name, call.driver.Gpu(call.index).name);
    return kOk;
}

int GetVbiosVersionString(PhysicalGpuHandle gpu, char* text) {
    GpuCall call = BeginGpuCall(kIdGetVbiosVersionString, gpu, text, false);
    if (call.status) return call.status;
    CopyShortString(text, call.driver.Gpu(call.index).bios);
    return kOk;
}

int GetMemoryType(PhysicalGpuHandle gpu, std::uint32_t* memoryType) {
    GpuCall call = BeginGpuCall(kIdGetMemoryType, gpu, memoryType, false);
    if (call.status) return call.status;
    *memoryType = call.driver.Gpu(call.index).memoryType;
    return kOk;
}

// The location (1: the card's own memory) is optional; the layer does not use it.
int GetFrameBufferWidth(PhysicalGpuHandle gpu, std::uint32_t* widthBits, std::uint32_t* location) {
    GpuCall call = BeginGpuCall(kIdGetFrameBufferWidth, gpu, widthBits, false);
    if (call.status) return call.status;
    *widthBits = call.driver.Gpu(call.index).busWidth;
    if (location) *location = 1;
    return kOk;
}

// The simulated GPUs sit on PCI buses 1, 2, ... in enumeration order.
int GetBusId(PhysicalGpuHandle gpu, std::uint32_t* bus) {
    GpuCall call = BeginGpuCall(kIdGetBusId, gpu, bus, false);
    if (call.status) return call.status;
    *bus = static_cast<std::uint32_t>(call.index) + 1;
    return kOk;
}

int GetDisplayDriverMemoryInfo(DisplayHandle display, MemoryInfo* info) {
    GpuCall call = BeginDisplayCall(kIdGetDisplayDriverMemoryInfo, display, info, true);
    if (call.status) return call.status;
    bool version2 = VersionWord(info) == kMemoryInfoV2;
    if (!version2 && VersionWord(info) != kMemoryInfoV1) return kIncompatibleStructVersion;
    const GpuDescription& description = call.driver.Gpu(call.index);
    std::uint32_t dedicated = description.memorySizeMB * 1024;
    info->dedicatedKB = dedicated;
    info->availableDedicatedKB = dedicated;
    info->systemKB = 0;
    info->sharedSystemKB = 0;
    if (version2) info->currentAvailableDedicatedKB = dedicated - description.memoryUsedMB * 1024;
    return kOk;
}

int GetDisplayDriverVersion(DisplayHandle display, DriverVersion* version) {
    GpuCall call = BeginDisplayCall(kIdGetDisplayDriverVersion, display, version, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(version, {kDriverVersionV1})) return kIncompatibleStructVersion;
    std::memset(version->unused, 0, sizeof version->unused);
    version->driverVersion = call.driver.Facts().version;
    return kOk;
}

// Not tied to a GPU: answered for the first one's driver.
int GetChipsetInfo(ChipsetInfo* info) {
    GpuCall call = BeginDisplayCall(kIdGetChipsetInfo, nullptr, info, true);
    if (call.status) return call.status;
    if (!VersionIsOneOf(info, {kChipsetInfoV4, kChipsetInfoV3, kChipsetInfoV2}))
        return kIncompatibleStructVersion;
    const DriverDescription& facts = call.driver.Facts();
    std::memset(reinterpret_cast<char*>(info) + sizeof info->version, 0,
                SizeOf(VersionWord(info)) - sizeof info->version);
    info->vendorId = facts.chipsetVendorId;
    info->deviceId = facts.chipsetDeviceId;
    CopyShortString(info->vendorName, facts.chipsetVendorName);
    CopyShortString(info->chipsetName, facts.chipsetName);
    return kOk;
}

}  // namespace simgpu::calls
