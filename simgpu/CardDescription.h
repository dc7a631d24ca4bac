#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What simgpu.xml says about the simulated card(s). Units are the driver's: kHz, microvolts, percent for
// cooler levels, thousandths of a percent for power, 1/256 degC for thermal policy limits.
namespace simgpu {

struct GraphicsClockDescription {
    std::int32_t idleKHz = 135000;
    std::int32_t baseKHz = 1126000;
    std::int32_t boostKHz = 1216000;
    std::int32_t minOffsetKHz = -200000;
    std::int32_t maxOffsetKHz = 250000;
};

struct MemoryClockDescription {
    std::int32_t idleKHz = 405000;
    std::int32_t baseKHz = 1752500;
    std::int32_t minOffsetKHz = -500000;
    std::int32_t maxOffsetKHz = 1000000;
};

struct VoltageDescription {
    std::int32_t idleMicrovolts = 856000;
    std::int32_t baseMicrovolts = 1162000;
    std::int32_t minDeltaMicrovolts = -50000;
    std::int32_t maxDeltaMicrovolts = 50000;
    std::int32_t minOverMicrovolts = 0;
    std::int32_t maxOverMicrovolts = 87500;
};

struct CoolersDescription {
    std::uint32_t count = 2;
    std::uint32_t minLevel = 30;
    std::uint32_t maxLevel = 100;
    std::uint32_t defaultPolicy = 32;
    std::uint32_t minRpm = 1000;
    std::uint32_t maxRpm = 3400;
    std::int32_t curveStartC = 40;
    std::int32_t curveEndC = 85;
};

struct PowerDescription {
    bool topologyValid = true;
    bool policiesValid = true;
    std::uint32_t channel = 0;
    double ratedWatts = 165;
    std::uint32_t minimum = 50000;
    std::uint32_t defaultTarget = 100000;
    std::uint32_t maximum = 110000;
    std::uint32_t idleUse = 8000;
    std::uint32_t fullLoadUse = 104000;
};

struct ThermalDescription {
    bool policiesValid = true;
    std::uint32_t sensorTarget = 1;
    double ambientC = 30;
    std::int32_t minimum = 60 * 256;
    std::int32_t defaultTarget = 83 * 256;
    std::int32_t maximum = 91 * 256;
    double minFanDegreesPerWatt = 0.32;
    double maxFanDegreesPerWatt = 0.18;
    double timeConstantSeconds = 15;
};

struct LoadStep {
    double seconds = 0;
    std::uint32_t gpu = 0;     // percent
    std::uint32_t memory = 0;  // percent (frame buffer)
};

struct LoadDescription {
    bool framebufferReported = true;
    std::vector<LoadStep> steps{{20, 2, 1}, {40, 98, 62}};
};

struct FrozenReadings {
    double temperatureC = 0;
    std::uint32_t gpu = 0;
    std::uint32_t memory = 0;
};

struct GpuDescription {
    std::string name = "NVIDIA Simulated SG 970";
    std::string bios = "84.04.1F.00.A4";
    std::uint32_t memorySizeMB = 4096;
    std::uint32_t memoryUsedMB = 612;
    std::uint32_t memoryType = 8;
    std::uint32_t busWidth = 256;
    bool pstatesV1 = true;
    bool pstatesV2 = true;
    bool pstatesEditable = true;
    GraphicsClockDescription graphics;
    MemoryClockDescription memory;
    VoltageDescription voltage;
    CoolersDescription coolers;
    PowerDescription power;
    ThermalDescription thermal;
    LoadDescription load;
    std::optional<FrozenReadings> frozen;
};

struct DriverDescription {
    std::uint32_t version = 35523;
    std::int32_t initStatus = 0;
    std::uint32_t chipsetVendorId = 0x8086;
    std::uint32_t chipsetDeviceId = 0x1E31;
    std::string chipsetVendorName = "Intel";
    std::string chipsetName = "Z77";
};

// Calls of interface `id` answer `status`; only those carrying `version` when given, only the first `count`
// matching calls when given. A `missing` rule instead makes the library answer null for the id, as a driver
// without that interface does.
struct FailureRule {
    std::uint32_t id = 0;
    std::int32_t status = -1;
    bool missing = false;
    std::optional<std::uint32_t> version;
    std::optional<std::uint32_t> count;
    std::uint32_t after = 0;  // matching calls that still work before the failures start
};

struct CardDescription {
    DriverDescription driver;
    std::vector<GpuDescription> gpus;
    std::vector<FailureRule> failures;
};

}  // namespace simgpu
