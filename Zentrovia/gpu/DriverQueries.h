#pragma once

// Steps that several operations of the access layer share: the addressed GPU, the driver's error text and
// the queries that more than one operation makes.

#include <string>

#include "Zentrovia/gpu/DriverInterface.h"
#include "Zentrovia/gpu/DriverLoader.h"
#include "Zentrovia/gpu/GpuAccess.h"

namespace gpu {

// The handle at the record's selected index; null when the index is outside the table.
driver::PhysicalGpuHandle SelectedGpu(const GpuAccess& record);
driver::PhysicalGpuHandle SelectedGpu();

// The driver's text for a status (empty when the driver has none).
std::string DriverErrorText(int status);

// The performance-state table, version 2 first and version 1 when the driver answers -9.
int QueryPerformanceStates(driver::PhysicalGpuHandle gpu, driver::PerformanceStates20& states);

int QueryPowerPoliciesInfo(driver::PhysicalGpuHandle gpu, driver::PowerPoliciesInfo& info);
int QueryThermalPoliciesInfo(driver::PhysicalGpuHandle gpu, driver::ThermalPoliciesInfo& info);
// The status of the policies named by `info` (entry count and controllers copied from it).
int QueryThermalPoliciesStatus(driver::PhysicalGpuHandle gpu, const driver::ThermalPoliciesInfo& info,
                               driver::ThermalPoliciesStatus& status);
int QueryCoolerSettings(driver::PhysicalGpuHandle gpu, driver::CoolerSettings& settings,
                        std::uint32_t version);

// Entry counts as the driver reports them, bounded by the entries the structure holds.
template <typename Count>
unsigned BoundedCount(Count count, int capacity) {
    return static_cast<unsigned>(count) < static_cast<unsigned>(capacity) ? static_cast<unsigned>(count)
                                                                          : static_cast<unsigned>(capacity);
}

// Whole MHz from kHz, with 500 kHz rounding up.
int RoundedMHz(double kHz);

}  // namespace gpu
