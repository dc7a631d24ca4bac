// The library's one exported entry: the function for an interface id, null for an id the card does not have.

#include <cstdint>

#include "gpu/DriverInterface.h"
#include "simgpu/DriverCalls.h"
#include "simgpu/SimulatedDriver.h"

namespace {

struct Entry {
    std::uint32_t id;
    void* function;
};

// Taking the function as the declared function type makes a signature that drifts from the header an error.
template <typename Function>
Entry Answer(std::uint32_t id, Function function) {
    return {id, reinterpret_cast<void*>(function)};
}

const Entry* Table(std::size_t& size) {
    using namespace driver;
    namespace calls = simgpu::calls;
    static const Entry entries[] = {
        Answer<InitializeFn>(kIdInitialize, calls::Initialize),
        Answer<UnloadFn>(kIdUnload, calls::Unload),
        Answer<GetErrorMessageFn>(kIdGetErrorMessage, calls::GetErrorMessage),
        Answer<EnumPhysicalGpusFn>(kIdEnumPhysicalGpus, calls::EnumPhysicalGpus),
        Answer<GetAllClockFrequenciesFn>(kIdGetAllClockFrequencies, calls::GetAllClockFrequencies),
        Answer<GetPstates20Fn>(kIdGetPstates20, calls::GetPstates20),
        Answer<GetThermalSettingsFn>(kIdGetThermalSettings, calls::GetThermalSettings),
        Answer<GetDynamicPstatesInfoExFn>(kIdGetDynamicPstatesInfoEx, calls::GetDynamicPstatesInfoEx),
        Answer<GetDisplayDriverMemoryInfoFn>(kIdGetDisplayDriverMemoryInfo,
                                             calls::GetDisplayDriverMemoryInfo),
        Answer<GetTachReadingFn>(kIdGetTachReading, calls::GetTachReading),
        Answer<GetFullNameFn>(kIdGetFullName, calls::GetFullName),
        Answer<GetVoltageDomainsStatusFn>(kIdGetVoltageDomainsStatus, calls::GetVoltageDomainsStatus),
        Answer<GetCoolerSettingsFn>(kIdGetCoolerSettings, calls::GetCoolerSettings),
        Answer<GetPowerTopologyInfoFn>(kIdGetPowerTopologyInfo, calls::GetPowerTopologyInfo),
        Answer<GetPowerTopologyStatusFn>(kIdGetPowerTopologyStatus, calls::GetPowerTopologyStatus),
        Answer<GetPowerPoliciesInfoFn>(kIdGetPowerPoliciesInfo, calls::GetPowerPoliciesInfo),
        Answer<GetPowerPoliciesStatusFn>(kIdGetPowerPoliciesStatus, calls::GetPowerPoliciesStatus),
        Answer<GetThermalPoliciesInfoFn>(kIdGetThermalPoliciesInfo, calls::GetThermalPoliciesInfo),
        Answer<GetThermalPoliciesStatusFn>(kIdGetThermalPoliciesStatus, calls::GetThermalPoliciesStatus),
        Answer<SetPstates20Fn>(kIdSetPstates20, calls::SetPstates20),
        Answer<EnableOverclockedPstatesFn>(kIdEnableOverclockedPstates, calls::EnableOverclockedPstates),
        Answer<SetPowerPoliciesStatusFn>(kIdSetPowerPoliciesStatus, calls::SetPowerPoliciesStatus),
        Answer<SetThermalPoliciesStatusFn>(kIdSetThermalPoliciesStatus, calls::SetThermalPoliciesStatus),
        Answer<SetCoolerLevelsFn>(kIdSetCoolerLevels, calls::SetCoolerLevels),
        Answer<GetDisplayDriverVersionFn>(kIdGetDisplayDriverVersion, calls::GetDisplayDriverVersion),
        Answer<GetChipsetInfoFn>(kIdGetChipsetInfo, calls::GetChipsetInfo),
        Answer<GetVbiosVersionStringFn>(kIdGetVbiosVersionString, calls::GetVbiosVersionString),
        Answer<GetMemoryTypeFn>(kIdGetMemoryType, calls::GetMemoryType),
        Answer<GetFrameBufferWidthFn>(kIdGetFrameBufferWidth, calls::GetFrameBufferWidth),
        Answer<GetBusIdFn>(kIdGetBusId, calls::GetBusId),
    };
    size = sizeof entries / sizeof entries[0];
    return entries;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* nvapi_QueryInterface(unsigned int id) {
    simgpu::SimulatedDriver& simulated = simgpu::SimulatedDriver::Instance();
    if (auto lock = simulated.Lock(); simulated.Withholds(id)) return nullptr;
    std::size_t size = 0;
    const Entry* entries = Table(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (entries[i].id == id) return entries[i].function;
    }
    return nullptr;
}
