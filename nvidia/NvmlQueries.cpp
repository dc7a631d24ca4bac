#include "nvidia/NvmlQueries.h"

namespace bridge {

using nvml::kSuccess;

std::optional<ClockOffsetRange> ReadClockOffset(const NvmlReads& reads, nvml::Device device,
                                                nvml::ClockType type) {
    if (reads.getClockOffsets) {
        nvml::ClockOffset offset{};
        offset.version = nvml::kClockOffsetV1;
        offset.type = type;
        offset.pstate = nvml::kPstate0;
        if (reads.getClockOffsets(device, &offset) == kSuccess) {
            return ClockOffsetRange{offset.clockOffsetMHz, offset.minClockOffsetMHz, offset.maxClockOffsetMHz,
                                    true};
        }
    }
    bool graphics = type == nvml::kClockGraphics;
    nvml::DeviceGetVfOffsetFn get = graphics ? reads.getGraphicsVfOffset : reads.getMemoryVfOffset;
    nvml::DeviceGetMinMaxVfOffsetFn range =
        graphics ? reads.getGraphicsVfOffsetRange : reads.getMemoryVfOffsetRange;
    ClockOffsetRange offset;
    if (!get || !range || get(device, &offset.current) != kSuccess ||
        range(device, &offset.minimum, &offset.maximum) != kSuccess) {
        return std::nullopt;
    }
    return offset;
}

std::optional<PowerLimits> ReadPowerLimits(const NvmlReads& reads, nvml::Device device) {
    PowerLimits limits;
    if (!reads.getPowerLimitConstraints ||
        reads.getPowerLimitConstraints(device, &limits.minimumMW, &limits.maximumMW) != kSuccess) {
        return std::nullopt;
    }
    std::optional<unsigned> defaultMW = ReadUnsigned(reads.getPowerDefaultLimit, device);
    if (!defaultMW || *defaultMW == 0) return std::nullopt;
    limits.defaultMW = *defaultMW;
    return limits;
}

std::optional<UnsignedRange> ReadAcousticLimits(const NvmlReads& reads, nvml::Device device) {
    UnsignedRange range;
    if (!reads.getTemperatureThreshold ||
        reads.getTemperatureThreshold(device, nvml::kThresholdAcousticMin, &range.minimum) != kSuccess ||
        reads.getTemperatureThreshold(device, nvml::kThresholdAcousticMax, &range.maximum) != kSuccess) {
        return std::nullopt;
    }
    return range;
}

std::optional<UnsignedRange> ReadFanLimits(const NvmlReads& reads, nvml::Device device) {
    UnsignedRange range;
    if (!reads.getMinMaxFanSpeed ||
        reads.getMinMaxFanSpeed(device, &range.minimum, &range.maximum) != kSuccess) {
        return std::nullopt;
    }
    return range;
}

std::optional<unsigned> ReadUnsigned(nvml::DeviceGetUnsignedFn function, nvml::Device device) {
    unsigned value = 0;
    if (!function || function(device, &value) != kSuccess) return std::nullopt;
    return value;
}

}  // namespace bridge
