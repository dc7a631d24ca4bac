#pragma once

#include <cstdint>

#include "gpu/DriverInterface.h"

// The calls the bridge answers itself, whichever library serves the GPUs.
namespace bridge::connection_calls {

int Initialize();
int Unload();
int GetErrorMessage(int status, char* text);
int EnumPhysicalGpus(driver::PhysicalGpuHandle handles[driver::kMaxPhysicalGpus], std::uint32_t* count);

// The bridge's own ids (gpu/BridgeInterface.h).
int PciAddress(driver::PhysicalGpuHandle gpu, std::uint32_t address[4]);
int HoldFanLevels();
int RefusalReason(char* text, std::uint32_t size);

}  // namespace bridge::connection_calls
