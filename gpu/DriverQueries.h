#pragma once

// Steps that several operations of the access layer share: the addressed GPU, the driver's error text and
// the queries that more than one operation makes.

#include <string>

#include "gpu/DriverInterface.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"

namespace gpu {

// The handle at the record's selected index; null when the index is outside the table.
driver::PhysicalGpuHandle SelectedGpu(const GpuAccess& record);
driver::PhysicalGpuHandle SelectedGpu();

// The driver's text for a status (empty when the driver has none).
std::string DriverErrorText(int status);

// A 64-character text of the GPU (its name, its BIOS version); false when the driver refuses.
bool ReadShortString(std::uint32_t id, driver::PhysicalGpuHandle gpu, std::string& text);

// The performance-state table, version 2 first and version 1 when the driver answers -9.
int QueryPerformanceStates(driver::PhysicalGpuHandle gpu, driver::PerformanceStates20& states);

int QueryPowerPoliciesInfo(driver::PhysicalGpuHandle gpu, driver::PowerPoliciesInfo& info);
int QueryThermalPoliciesInfo(driver::PhysicalGpuHandle gpu, driver::ThermalPoliciesInfo& info);
// The status of the policies named by `info` (entry count and controllers copied from it).
int QueryThermalPoliciesStatus(driver::PhysicalGpuHandle gpu, const driver::ThermalPoliciesInfo& info,
                               driver::ThermalPoliciesStatus& status);
int QueryCoolerSettings(driver::PhysicalGpuHandle gpu, driver::CoolerSettings& settings,
                        std::uint32_t version);

// Sends a power-policies set for the board policy: flags cleared, the power in thousandths of a percent.
int SendPowerTarget(driver::PhysicalGpuHandle gpu, std::uint32_t power);
// The first power policy with id 0, and the first thermal policy of the GPU controller; null when absent.
const driver::PowerPolicyInfoEntry* BoardPowerPolicy(const driver::PowerPoliciesInfo& info);
const driver::ThermalPolicyInfoEntry* GpuThermalPolicy(const driver::ThermalPoliciesInfo& info);

// The board power policy read from the driver into `policy`; on failure null, after writing why there is
// none.
GpuResult ReadBoardPowerPolicy(driver::PhysicalGpuHandle gpu, driver::PowerPoliciesInfo& info,
                               const driver::PowerPolicyInfoEntry*& policy);
// The GPU's thermal policy read from the driver into `policy`; on failure null, after writing why there is
// none. The callers word a clear valid bit differently, so they pass that line.
GpuResult ReadGpuThermalPolicy(driver::PhysicalGpuHandle gpu, driver::ThermalPoliciesInfo& info,
                               const char* notSupportedLine, const driver::ThermalPolicyInfoEntry*& policy);

// Entry counts as the driver reports them, bounded by the entries the structure holds.
template <typename Count>
unsigned BoundedCount(Count count, int capacity) {
    return static_cast<unsigned>(count) < static_cast<unsigned>(capacity) ? static_cast<unsigned>(count)
                                                                          : static_cast<unsigned>(capacity);
}

// A status query for `count` entries, each named first by `name(entry, index)` (the policy or channel it asks
// about), the rest of the structure zero.
template <typename Fn, typename Status, typename Name>
int QueryEntryStatus(std::uint32_t id, driver::PhysicalGpuHandle gpu, Status& status, std::uint32_t version,
                     unsigned count, Name name) {
    status = {};
    status.version = version;
    status.count = static_cast<std::uint8_t>(count);
    for (unsigned i = 0; i < count; ++i) name(status.entries[i], i);
    return CallDriver<Fn>(id, gpu, &status);
}

// Whole MHz from kHz, with 500 kHz rounding up.
int RoundedMHz(double kHz);

}  // namespace gpu
