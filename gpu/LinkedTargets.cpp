#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

namespace {

// Board power policy limits in thousandths of a percent.
struct PowerLimits {
    float minimum, defaultValue, maximum;
};

// GPU thermal policy limits in degrees Celsius.
struct ThermalLimits {
    float minimum, defaultValue, maximum;
};

GpuResult ReadPowerLimits(PhysicalGpuHandle gpu, PowerLimits& limits) {
    PowerPoliciesInfo info;
    const PowerPolicyInfoEntry* policy = nullptr;
    const GpuResult result = gpu::ReadBoardPowerPolicy(gpu, info, policy);
    if (!result) return result;
    limits = {static_cast<float>(policy->minPower), static_cast<float>(policy->defaultPower),
              static_cast<float>(policy->maxPower)};
    return {};
}

GpuResult ReadThermalLimits(PhysicalGpuHandle gpu, ThermalLimits& limits) {
    ThermalPoliciesInfo info;
    const ThermalPolicyInfoEntry* policy = nullptr;
    const GpuResult result =
        gpu::ReadGpuThermalPolicy(gpu, info, "Thermal Policies are not supported!\n", policy);
    if (!result) return result;
    constexpr float kDegreesPerUnit = 0.00390625f;  // 1/256
    limits = {policy->minTemp * kDegreesPerUnit, policy->defaultTemp * kDegreesPerUnit,
              policy->maxTemp * kDegreesPerUnit};
    return {};
}

// Share of a span; an empty span (limits that coincide) counts as no distance from the default.
float ShareOf(float part, float span) { return span == 0 ? 0 : part / span; }

}  // namespace

GpuResult PowerToTemperature(float percent, LinkedTargets& linked) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    PowerLimits power;
    if (GpuResult result = ReadPowerLimits(gpu, power); !result) return result;
    float p = percent * 1000;
    if (p > power.maximum || p < power.minimum) {
        gpu::Diagnostic("Requested power policy limit exceeds allowed range!\n");
        return {kError};
    }
    ThermalLimits thermal;
    if (GpuResult result = ReadThermalLimits(gpu, thermal); !result) return result;

    float t;
    if (p > power.defaultValue) {
        t = thermal.defaultValue + ShareOf(p - power.defaultValue, power.maximum - power.defaultValue) *
                                       (thermal.maximum - thermal.defaultValue);
        if (t > thermal.maximum) t = thermal.maximum;
    } else {
        t = thermal.defaultValue - ShareOf(power.defaultValue - p, power.defaultValue - power.minimum) *
                                       (thermal.defaultValue - thermal.minimum);
        if (t < thermal.minimum) t = thermal.minimum;
    }
    linked = {percent, t};
    return {};
}

GpuResult TemperatureToPower(float celsius, float currentPercent, LinkedTargets& linked) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    PowerLimits power;
    if (GpuResult result = ReadPowerLimits(gpu, power); !result) return result;
    ThermalLimits thermal;
    if (GpuResult result = ReadThermalLimits(gpu, thermal); !result) return result;

    // The side of the line follows the current power target, not the temperature.
    float p;
    if (currentPercent * 1000 > power.defaultValue) {
        p = (power.defaultValue +
             ShareOf(celsius - thermal.defaultValue, thermal.maximum - thermal.defaultValue) *
                 (power.maximum - power.defaultValue)) /
            1000;
        if (p > power.maximum / 1000) p = power.maximum / 1000;
    } else {
        p = (power.defaultValue -
             ShareOf(thermal.defaultValue - celsius, thermal.defaultValue - thermal.minimum) *
                 (power.defaultValue - power.minimum)) /
            1000;
        if (p < power.minimum / 1000) p = power.minimum / 1000;
    }
    linked = {p, celsius};
    return {};
}
