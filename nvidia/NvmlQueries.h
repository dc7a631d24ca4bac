#pragma once

#include <optional>

#include "nvidia/NvmlLibrary.h"

// The readings that both the answers and the sets need: each limit as the management library reports it,
// or nothing when it cannot be read.
namespace bridge {

struct ClockOffsetRange {
    int current = 0;
    int minimum = 0;
    int maximum = 0;
    bool perStateCall = false;  // read through the per-state call, so set through it too
};

struct UnsignedRange {
    unsigned minimum = 0;
    unsigned maximum = 0;
};

struct PowerLimits {
    unsigned minimumMW = 0;
    unsigned maximumMW = 0;
    unsigned defaultMW = 0;  // never 0 when read
};

// The P0 offset of a clock in MHz: the per-state call of newer drivers, else the older offset calls.
std::optional<ClockOffsetRange> ReadClockOffset(const NvmlReads& reads, nvml::Device device,
                                                nvml::ClockType type);
std::optional<PowerLimits> ReadPowerLimits(const NvmlReads& reads, nvml::Device device);
std::optional<UnsignedRange> ReadAcousticLimits(const NvmlReads& reads, nvml::Device device);  // degC
std::optional<UnsignedRange> ReadFanLimits(const NvmlReads& reads, nvml::Device device);       // percent
std::optional<unsigned> ReadUnsigned(nvml::DeviceGetUnsignedFn function, nvml::Device device);

}  // namespace bridge
