#pragma once

#include <cstdint>

#include "gpu/DriverInterface.h"
#include "nvidia/NvmlLibrary.h"
#include "nvidia/NvmlSetter.h"

// The answers the bridge gives from the management library, in the driver's units and layouts, for the ids
// the vendor's library does not answer. Each takes the GPU instead of the driver's handle; the other
// arguments are those of the function types in DriverInterface.h.
namespace bridge::nvml_calls {

struct NvmlGpu {
    const NvmlReads& reads;
    NvmlSetter setter;
    nvml::Device device;
    unsigned thermalDefaultC;  // 0 when unknown
};

// Readings.
int GetAllClockFrequencies(const NvmlGpu& gpu, driver::ClockFrequencies* clocks);
int GetPstates20(const NvmlGpu& gpu, driver::PerformanceStates20* states);
int GetThermalSettings(const NvmlGpu& gpu, std::uint32_t sensorIndex, driver::ThermalSettings* settings);
int GetDynamicPstatesInfoEx(const NvmlGpu& gpu, driver::DynamicPstatesInfo* info);
int GetTachReading(const NvmlGpu& gpu, std::uint32_t* rpm);
int GetCoolerSettings(const NvmlGpu& gpu, std::uint32_t coolerIndex, driver::CoolerSettings* settings);
int GetPowerTopologyInfo(const NvmlGpu& gpu, driver::PowerTopologyInfo* info);
int GetPowerTopologyStatus(const NvmlGpu& gpu, driver::PowerTopologyStatus* status);
int GetPowerPoliciesInfo(const NvmlGpu& gpu, driver::PowerPoliciesInfo* info);
int GetPowerPoliciesStatus(const NvmlGpu& gpu, driver::PowerPoliciesStatus* status);
int GetThermalPoliciesInfo(const NvmlGpu& gpu, driver::ThermalPoliciesInfo* info);
int GetThermalPoliciesStatus(const NvmlGpu& gpu, driver::ThermalPoliciesStatus* status);

// Control operations.
int SetPstates20(const NvmlGpu& gpu, driver::PerformanceStates20* states);
int SetPowerPoliciesStatus(const NvmlGpu& gpu, driver::PowerPoliciesStatus* status);
int SetThermalPoliciesStatus(const NvmlGpu& gpu, driver::ThermalPoliciesStatus* status);
int SetCoolerLevels(const NvmlGpu& gpu, std::uint32_t coolerIndex, driver::CoolerLevels* levels);

// Card facts; the display calls are answered for the first GPU, which shows the default display.
int GetFullName(const NvmlGpu& gpu, char* name);
int GetVbiosVersionString(const NvmlGpu& gpu, char* text);
int GetFrameBufferWidth(const NvmlGpu& gpu, std::uint32_t* widthBits, std::uint32_t* location);
int GetDisplayDriverMemoryInfo(const NvmlGpu& gpu, driver::MemoryInfo* info);
int GetDisplayDriverVersion(const NvmlGpu& gpu, driver::DriverVersion* version);

}  // namespace bridge::nvml_calls
