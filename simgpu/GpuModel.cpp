#include "simgpu/GpuModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace simgpu {

namespace {

// Below this GPU load the card drops to its idle clocks and voltage.
constexpr std::uint32_t kIdleLoadPercent = 5;

const LoadStep& StepAt(const LoadDescription& load, double seconds) {
    double cycle = std::accumulate(load.steps.begin(), load.steps.end(), 0.0,
                                   [](double sum, const LoadStep& step) { return sum + step.seconds; });
    double within = std::fmod(seconds, cycle);
    for (const LoadStep& step : load.steps) {
        if (within < step.seconds) return step;
        within -= step.seconds;
    }
    return load.steps.back();
}

double LevelFraction(const CoolersDescription& coolers, double level) {
    return std::clamp((level - coolers.minLevel) / double(coolers.maxLevel - coolers.minLevel), 0.0, 1.0);
}

std::uint32_t CoolerLevel(const CoolersDescription& coolers, const CoolerSetting& setting,
                          double temperatureC) {
    if (setting.policy == driver::kCoolerPolicyFixedLevel) return setting.level;
    double along = std::clamp(
        (temperatureC - coolers.curveStartC) / (coolers.curveEndC - coolers.curveStartC), 0.0, 1.0);
    return static_cast<std::uint32_t>(
        std::lround(coolers.minLevel + along * (coolers.maxLevel - coolers.minLevel)));
}

}  // namespace

GpuModel::GpuModel(const GpuDescription& gpu, const GpuSettings& settings) : gpu_(gpu) {
    // A card is already warm when the program starts: begin at the steady temperature of the first load step,
    // found by a damped fixed-point walk because the driver's fan curve depends on the temperature.
    double temperature = gpu_.thermal.ambientC;
    for (int i = 0; i < 200; ++i) {
        temperature = 0.5 * temperature + 0.5 * SteadyTemperature(ReadAt(0, temperature, settings));
    }
    temperatureC_ = temperature;
}

void GpuModel::AdvanceTo(double elapsedSeconds, const GpuSettings& settings) {
    if (gpu_.frozen) return;
    auto target = static_cast<std::int64_t>(std::floor(elapsedSeconds / kStepSeconds));
    double approach = 1.0 - std::exp(-kStepSeconds / gpu_.thermal.timeConstantSeconds);
    // After fifty time constants the start temperature no longer shows (e^-50), so a long unread stretch is
    // integrated from there only and a late read costs no more than a short one.
    auto remembered =
        static_cast<std::int64_t>(std::ceil(50 * gpu_.thermal.timeConstantSeconds / kStepSeconds));
    step_ = std::max(step_, target - remembered);
    for (; step_ < target; ++step_) {
        Readings now = ReadAt(step_ * kStepSeconds, temperatureC_, settings);
        temperatureC_ += (SteadyTemperature(now) - temperatureC_) * approach;
    }
}

Readings GpuModel::Read(const GpuSettings& settings) const {
    return ReadAt(step_ * kStepSeconds, temperatureC_, settings);
}

Readings GpuModel::ReadAt(double seconds, double temperatureC, const GpuSettings& settings) const {
    Readings readings;
    if (gpu_.frozen) {
        readings.temperatureC = gpu_.frozen->temperatureC;
        readings.gpuLoad = gpu_.frozen->gpu;
        readings.memoryLoad = gpu_.frozen->memory;
    } else {
        const LoadStep& step = StepAt(gpu_.load, seconds);
        readings.temperatureC = temperatureC;
        readings.gpuLoad = step.gpu;
        readings.memoryLoad = step.memory;
    }

    const PowerDescription& power = gpu_.power;
    double target = settings.powerTarget;
    if (readings.gpuLoad < kIdleLoadPercent) {
        readings.graphicsKHz = gpu_.graphics.idleKHz;
        readings.memoryKHz = gpu_.memory.idleKHz;
        readings.voltageMicrovolts = gpu_.voltage.idleMicrovolts;
        readings.powerUse = static_cast<std::uint32_t>(std::min<double>(power.idleUse, target));
    } else {
        double voltage = double(gpu_.voltage.baseMicrovolts) + settings.baseVoltageDeltaMicrovolts +
                         settings.overVoltageDeltaMicrovolts;
        // Dynamic power grows with load, clock and the square of the voltage.
        double perKHz = (double(power.fullLoadUse) - power.idleUse) * (readings.gpuLoad / 100.0) *
                        std::pow(voltage / gpu_.voltage.baseMicrovolts, 2) / gpu_.graphics.boostKHz;
        double idleClock = gpu_.graphics.idleKHz;
        double clock = std::max(idleClock, double(gpu_.graphics.boostKHz) + settings.graphicsOffsetKHz);
        // Over the power target the clock drops until the demand fits.
        if (power.idleUse + perKHz * clock > target && perKHz > 0) {
            clock = std::clamp((target - power.idleUse) / perKHz, idleClock, clock);
        }
        readings.graphicsKHz = static_cast<std::uint32_t>(std::lround(clock));
        readings.memoryKHz = static_cast<std::uint32_t>(
            std::max<std::int64_t>(0, std::int64_t(gpu_.memory.baseKHz) + settings.memoryOffsetKHz));
        readings.voltageMicrovolts = static_cast<std::uint32_t>(std::lround(voltage));
        readings.powerUse =
            static_cast<std::uint32_t>(std::lround(std::min(power.idleUse + perKHz * clock, target)));
    }

    const CoolersDescription& coolers = gpu_.coolers;
    for (std::uint32_t i = 0; i < coolers.count; ++i) {
        readings.coolerLevels[i] = CoolerLevel(coolers, settings.coolers[i], readings.temperatureC);
    }
    if (coolers.count > 0) {
        readings.rpm = static_cast<std::uint32_t>(
            std::lround(coolers.minRpm + LevelFraction(coolers, readings.coolerLevels[0]) *
                                             (double(coolers.maxRpm) - coolers.minRpm)));
    }
    return readings;
}

double GpuModel::SteadyTemperature(const Readings& readings) const {
    const ThermalDescription& thermal = gpu_.thermal;
    const CoolersDescription& coolers = gpu_.coolers;
    double airflow = 0;  // no coolers: the heat sink alone, as at the lowest level
    if (coolers.count > 0) {
        double levels = std::accumulate(readings.coolerLevels.begin(),
                                        readings.coolerLevels.begin() + coolers.count, 0.0);
        airflow = LevelFraction(coolers, levels / coolers.count);
    }
    double degreesPerWatt = thermal.minFanDegreesPerWatt +
                            airflow * (thermal.maxFanDegreesPerWatt - thermal.minFanDegreesPerWatt);
    double watts = readings.powerUse / 100000.0 * gpu_.power.ratedWatts;
    return thermal.ambientC + watts * degreesPerWatt;
}

}  // namespace simgpu
