#pragma once

#include "gpu/DriverInterface.h"
#include "nvidia/VendorLibrary.h"

// The vendor's library is handed only values inside the ranges it reports itself, as the management library
// is: each check reads the current ranges from the vendor and answers kOk, kInvalidArgument for an entry
// outside its range or one the vendor reports no range for, or the status of a failed range read.
namespace bridge::vendor_limits {

int CheckPstates(const VendorLibrary& vendor, driver::PhysicalGpuHandle gpu,
                 const driver::PerformanceStates20* states);
int CheckPowerPolicies(const VendorLibrary& vendor, driver::PhysicalGpuHandle gpu,
                       const driver::PowerPoliciesStatus* status);

}  // namespace bridge::vendor_limits
