#pragma once

#include <cstdint>

#include "gpu/DriverInterface.h"

// The simulated card's answer to each interface id; the signatures are those of the function types in
// DriverInterface.h, which QueryInterface.cpp checks.
namespace simgpu::calls {

using driver::DisplayHandle;
using driver::PhysicalGpuHandle;

// Connection.
int Initialize();
int Unload();
int GetErrorMessage(int status, char* text);
int EnumPhysicalGpus(PhysicalGpuHandle handles[driver::kMaxPhysicalGpus], std::uint32_t* count);

// Readings.
int GetAllClockFrequencies(PhysicalGpuHandle gpu, driver::ClockFrequencies* clocks);
int GetPstates20(PhysicalGpuHandle gpu, driver::PerformanceStates20* states);
int GetThermalSettings(PhysicalGpuHandle gpu, std::uint32_t sensorIndex, driver::ThermalSettings* settings);
int GetDynamicPstatesInfoEx(PhysicalGpuHandle gpu, driver::DynamicPstatesInfo* info);
int GetTachReading(PhysicalGpuHandle gpu, std::uint32_t* rpm);
int GetVoltageDomainsStatus(PhysicalGpuHandle gpu, driver::VoltageDomainsStatus* status);
int GetCoolerSettings(PhysicalGpuHandle gpu, std::uint32_t coolerIndex, driver::CoolerSettings* settings);
int GetPowerTopologyInfo(PhysicalGpuHandle gpu, driver::PowerTopologyInfo* info);
int GetPowerTopologyStatus(PhysicalGpuHandle gpu, driver::PowerTopologyStatus* status);
int GetPowerPoliciesInfo(PhysicalGpuHandle gpu, driver::PowerPoliciesInfo* info);
int GetPowerPoliciesStatus(PhysicalGpuHandle gpu, driver::PowerPoliciesStatus* status);
int GetThermalPoliciesInfo(PhysicalGpuHandle gpu, driver::ThermalPoliciesInfo* info);
int GetThermalPoliciesStatus(PhysicalGpuHandle gpu, driver::ThermalPoliciesStatus* status);

// Control operations.
int SetPstates20(PhysicalGpuHandle gpu, driver::PerformanceStates20* states);
int EnableOverclockedPstates(PhysicalGpuHandle gpu, std::uint32_t enable);
int SetPowerPoliciesStatus(PhysicalGpuHandle gpu, driver::PowerPoliciesStatus* status);
int SetThermalPoliciesStatus(PhysicalGpuHandle gpu, driver::ThermalPoliciesStatus* status);
int SetCoolerLevels(PhysicalGpuHandle gpu, std::uint32_t coolerIndex, driver::CoolerLevels* levels);

// Card facts.
int GetFullName(PhysicalGpuHandle gpu, char* name);
int GetDisplayDriverMemoryInfo(DisplayHandle display, driver::MemoryInfo* info);
int GetDisplayDriverVersion(DisplayHandle display, driver::DriverVersion* version);
int GetChipsetInfo(driver::ChipsetInfo* info);
int GetVbiosVersionString(PhysicalGpuHandle gpu, char* text);
int GetMemoryType(PhysicalGpuHandle gpu, std::uint32_t* memoryType);
int GetFrameBufferWidth(PhysicalGpuHandle gpu, std::uint32_t* widthBits, std::uint32_t* location);
int GetBusId(PhysicalGpuHandle gpu, std::uint32_t* bus);

}  // namespace simgpu::calls
