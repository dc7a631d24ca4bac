#pragma once

// The interface ids that only the project's real-card bridge answers, beside the driver's own: what a front
// end needs to tune through zentroviad. Other driver libraries answer them null, and the GPU layer then does
// without (a bus number for the address, nothing to hold or to explain).

#include <cstdint>

#include "gpu/DriverInterface.h"

namespace driver {

enum BridgeInterfaceId : std::uint32_t {
    kIdBridgePciAddress = 0x5A540001,
    kIdBridgeHoldFanLevels = 0x5A540002,
    kIdBridgeRefusalReason = 0x5A540003,
};

// The GPU's domain, bus, device and function.
using BridgePciAddressFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t address[4]);
// Fan levels that this process sets through the service from now on stay when it ends.
using BridgeHoldFanLevelsFn = int (*)();
// Why the last setting that the driver refused for want of rights was not made through the service either:
// one sentence, cut to `size` bytes with its end; empty when there was none.
using BridgeRefusalReasonFn = int (*)(char* text, std::uint32_t size);

}  // namespace driver
