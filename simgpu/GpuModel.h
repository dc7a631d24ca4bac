#pragma once

#include <array>
#include <cstdint>

#include "simgpu/CardDescription.h"
#include "simgpu/GpuSettings.h"

namespace simgpu {

// Everything the card reports that moves while it runs.
struct Readings {
    double temperatureC = 0;
    std::uint32_t gpuLoad = 0;     // percent
    std::uint32_t memoryLoad = 0;  // percent
    std::uint32_t graphicsKHz = 0;
    std::uint32_t memoryKHz = 0;
    std::uint32_t powerUse = 0;  // thousandths of a percent
    std::uint32_t voltageMicrovolts = 0;
    std::array<std::uint32_t, kCoolerSlots> coolerLevels{};
    std::uint32_t rpm = 0;
};

// One GPU as a physical thing: load from the described pattern, clocks and power within the power target, fan
// from its setting or the driver's curve, and a first-order thermal model. Time advances in fixed steps from
// the start, so the readings at a given moment do not depend on how often the card was read before.
class GpuModel {
public:
    static constexpr double kStepSeconds = 0.05;

    GpuModel(const GpuDescription& gpu, const GpuSettings& settings);

    // Integrates up to `elapsedSeconds` since the start under `settings` (what was set until now).
    void AdvanceTo(double elapsedSeconds, const GpuSettings& settings);
    Readings Read(const GpuSettings& settings) const;

private:
    Readings ReadAt(double seconds, double temperatureC, const GpuSettings& settings) const;
    double SteadyTemperature(const Readings& readings) const;

    GpuDescription gpu_;
    double temperatureC_ = 0;
    std::int64_t step_ = 0;
};

}  // namespace simgpu
