#pragma once

#include <cstdint>

#include "simgpu/CardDescription.h"
#include "simgpu/GpuSettings.h"

// The limits that the card's queries report are the limits its sets enforce, and the limits a stored state
// must still fit when it is loaded again.
namespace simgpu {

inline bool GraphicsOffsetAllowed(const GpuDescription& gpu, std::int64_t kHz) {
    return kHz >= gpu.graphics.minOffsetKHz && kHz <= gpu.graphics.maxOffsetKHz;
}
inline bool MemoryOffsetAllowed(const GpuDescription& gpu, std::int64_t kHz) {
    return kHz >= gpu.memory.minOffsetKHz && kHz <= gpu.memory.maxOffsetKHz;
}
inline bool BaseVoltageDeltaAllowed(const GpuDescription& gpu, std::int64_t microvolts) {
    return microvolts >= gpu.voltage.minDeltaMicrovolts && microvolts <= gpu.voltage.maxDeltaMicrovolts;
}
inline bool OverVoltageDeltaAllowed(const GpuDescription& gpu, std::int64_t microvolts) {
    return microvolts >= gpu.voltage.minOverMicrovolts && microvolts <= gpu.voltage.maxOverMicrovolts;
}
inline bool PowerTargetAllowed(const GpuDescription& gpu, std::int64_t power) {
    return power >= gpu.power.minimum && power <= gpu.power.maximum;
}
inline bool ThermalTargetAllowed(const GpuDescription& gpu, std::int64_t target) {
    return target >= gpu.thermal.minimum && target <= gpu.thermal.maximum;
}
inline bool CoolerPolicyKnown(const GpuDescription& gpu, std::int64_t policy) {
    return policy == driver::kCoolerPolicyFixedLevel || policy == driver::kCoolerPolicyDriverDefault ||
           policy == gpu.coolers.defaultPolicy;
}
// A fixed level must lie within the cooler's range; the curve policies ignore the level.
inline bool CoolerSettingAllowed(const GpuDescription& gpu, std::int64_t level, std::int64_t policy) {
    if (!CoolerPolicyKnown(gpu, policy)) return false;
    return policy != driver::kCoolerPolicyFixedLevel ||
           (level >= gpu.coolers.minLevel && level <= gpu.coolers.maxLevel);
}

}  // namespace simgpu
