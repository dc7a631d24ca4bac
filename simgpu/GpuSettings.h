#pragma once

#include <array>
#include <cstdint>

#include "gpu/DriverInterface.h"
#include "simgpu/CardDescription.h"

namespace simgpu {

inline constexpr int kCoolerSlots = driver::kMaxCoolers;

struct CoolerSetting {
    std::uint32_t level = 0;
    std::uint32_t policy = driver::kCoolerPolicyDriverDefault;
    bool operator==(const CoolerSetting&) const = default;
};

// What the program has set on one GPU; it outlives the process in simgpu.state, as a card keeps its settings.
struct GpuSettings {
    std::int32_t graphicsOffsetKHz = 0;
    std::int32_t memoryOffsetKHz = 0;
    std::int32_t baseVoltageDeltaMicrovolts = 0;
    std::int32_t overVoltageDeltaMicrovolts = 0;
    std::uint32_t powerTarget = 0;   // thousandths of a percent
    std::int32_t thermalTarget = 0;  // 1/256 degC
    std::uint32_t thermalFlags = 0;  // the flags byte of the thermal policy
    std::array<CoolerSetting, kCoolerSlots> coolers{};
    bool operator==(const GpuSettings&) const = default;
};

// The settings of a card fresh from reset: no offsets, default targets, coolers on the driver's curve.
inline GpuSettings DefaultSettings(const GpuDescription& gpu) {
    GpuSettings settings;
    settings.powerTarget = gpu.power.defaultTarget;
    settings.thermalTarget = gpu.thermal.defaultTarget;
    for (CoolerSetting& cooler : settings.coolers) cooler = {gpu.coolers.minLevel, gpu.coolers.defaultPolicy};
    return settings;
}

}  // namespace simgpu
