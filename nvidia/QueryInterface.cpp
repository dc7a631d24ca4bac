// The library's one exported entry. An id is answered when the bridge has found a GPU and the vendor's
// library answers the id or the management library can serve it; otherwise it is null, as for a driver
// without that interface.

#include <cstdint>

#include "gpu/BridgeInterface.h"
#include "gpu/DriverInterface.h"
#include "nvidia/ConnectionCalls.h"
#include "nvidia/Routes.h"
#include "nvidia/VendorLimits.h"

namespace {

using namespace driver;
using namespace bridge;
namespace nc = bridge::nvml_calls;
namespace cc = bridge::connection_calls;

enum class Source { Bridge, VendorOrNvml, Vendor };

struct Entry {
    std::uint32_t id;
    void* function;
    Source source;
};

// Taking the function as the declared function type makes a signature that drifts from the header an error.
template <typename Function>
Entry Own(std::uint32_t id, Function function) {
    return {id, reinterpret_cast<void*>(function), Source::Bridge};
}

template <std::uint32_t Id, typename Fn, auto Nvml, auto VendorCheck = nullptr, auto Service = nullptr>
Entry OnGpu() {
    Fn function = &GpuRoute<Id, Fn, Nvml, VendorCheck, Service>::Call;
    return {Id, reinterpret_cast<void*>(function),
            std::is_null_pointer_v<decltype(Nvml)> ? Source::Vendor : Source::VendorOrNvml};
}

template <std::uint32_t Id, typename Fn, auto Nvml>
Entry OnDisplay() {
    Fn function = &DisplayRoute<Id, Fn, Nvml>::Call;
    return {Id, reinterpret_cast<void*>(function), Source::VendorOrNvml};
}

template <std::uint32_t Id, typename Fn>
Entry OnVendor() {
    Fn function = &VendorRoute<Id, Fn>::Call;
    return {Id, reinterpret_cast<void*>(function), Source::Vendor};
}

const Entry* Table(std::size_t& size) {
    static const Entry entries[] = {
        Own<InitializeFn>(kIdInitialize, cc::Initialize),
        Own<UnloadFn>(kIdUnload, cc::Unload),
        Own<GetErrorMessageFn>(kIdGetErrorMessage, cc::GetErrorMessage),
        Own<EnumPhysicalGpusFn>(kIdEnumPhysicalGpus, cc::EnumPhysicalGpus),
        Own<BridgePciAddressFn>(kIdBridgePciAddress, cc::PciAddress),
        Own<BridgeHoldFanLevelsFn>(kIdBridgeHoldFanLevels, cc::HoldFanLevels),
        Own<BridgeRefusalReasonFn>(kIdBridgeRefusalReason, cc::RefusalReason),
        OnGpu<kIdGetAllClockFrequencies, GetAllClockFrequenciesFn, nc::GetAllClockFrequencies>(),
        OnGpu<kIdGetPstates20, GetPstates20Fn, nc::GetPstates20>(),
        OnGpu<kIdGetThermalSettings, GetThermalSettingsFn, nc::GetThermalSettings>(),
        OnGpu<kIdGetDynamicPstatesInfoEx, GetDynamicPstatesInfoExFn, nc::GetDynamicPstatesInfoEx>(),
        OnDisplay<kIdGetDisplayDriverMemoryInfo, GetDisplayDriverMemoryInfoFn,
                  nc::GetDisplayDriverMemoryInfo>(),
        OnGpu<kIdGetTachReading, GetTachReadingFn, nc::GetTachReading>(),
        OnGpu<kIdGetFullName, GetFullNameFn, nc::GetFullName>(),
        OnGpu<kIdGetVoltageDomainsStatus, GetVoltageDomainsStatusFn, nullptr>(),
        OnGpu<kIdGetCoolerSettings, GetCoolerSettingsFn, nc::GetCoolerSettings>(),
        OnGpu<kIdGetPowerTopologyInfo, GetPowerTopologyInfoFn, nc::GetPowerTopologyInfo>(),
        OnGpu<kIdGetPowerTopologyStatus, GetPowerTopologyStatusFn, nc::GetPowerTopologyStatus>(),
        OnGpu<kIdGetPowerPoliciesInfo, GetPowerPoliciesInfoFn, nc::GetPowerPoliciesInfo>(),
        OnGpu<kIdGetPowerPoliciesStatus, GetPowerPoliciesStatusFn, nc::GetPowerPoliciesStatus>(),
        OnGpu<kIdGetThermalPoliciesInfo, GetThermalPoliciesInfoFn, nc::GetThermalPoliciesInfo>(),
        OnGpu<kIdGetThermalPoliciesStatus, GetThermalPoliciesStatusFn, nc::GetThermalPoliciesStatus>(),
        OnGpu<kIdSetPstates20, SetPstates20Fn, nc::SetPstates20, vendor_limits::CheckPstates,
              &ServiceFallback::SetPstates20>(),
        OnGpu<kIdEnableOverclockedPstates, EnableOverclockedPstatesFn, nullptr>(),
        OnGpu<kIdSetPowerPoliciesStatus, SetPowerPoliciesStatusFn, nc::SetPowerPoliciesStatus,
              vendor_limits::CheckPowerPolicies, &ServiceFallback::SetPowerPoliciesStatus>(),
        OnGpu<kIdSetThermalPoliciesStatus, SetThermalPoliciesStatusFn, nc::SetThermalPoliciesStatus, nullptr,
              &ServiceFallback::SetThermalPoliciesStatus>(),
        OnGpu<kIdSetCoolerLevels, SetCoolerLevelsFn, nc::SetCoolerLevels, nullptr,
              &ServiceFallback::SetCoolerLevels>(),
        OnDisplay<kIdGetDisplayDriverVersion, GetDisplayDriverVersionFn, nc::GetDisplayDriverVersion>(),
        OnVendor<kIdGetChipsetInfo, GetChipsetInfoFn>(),
        OnGpu<kIdGetVbiosVersionString, GetVbiosVersionStringFn, nc::GetVbiosVersionString>(),
        OnGpu<kIdGetMemoryType, GetMemoryTypeFn, nullptr>(),
        OnGpu<kIdGetFrameBufferWidth, GetFrameBufferWidthFn, nc::GetFrameBufferWidth>(),
    };
    size = sizeof entries / sizeof entries[0];
    return entries;
}

bool Serves(const Bridge& bridge, const Entry& entry) {
    switch (entry.source) {
        case Source::Bridge: return true;
        case Source::VendorOrNvml: return bridge.NvmlFoundGpu() || bridge.Vendor().Answers(entry.id);
        case Source::Vendor: return bridge.Vendor().Answers(entry.id);
    }
    return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* nvapi_QueryInterface(unsigned int id) {
    Bridge& bridge = Bridge::Instance();
    auto lock = bridge.Lock();
    if (!bridge.FindsGpu()) return nullptr;
    std::size_t size = 0;
    const Entry* entries = Table(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (entries[i].id == id) return Serves(bridge, entries[i]) ? entries[i].function : nullptr;
    }
    return nullptr;
}
