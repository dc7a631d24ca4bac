#include "nvidia/NvmlSetter.h"

#include "gpu/DriverInterface.h"
#include "nvidia/NvmlQueries.h"

namespace bridge {

namespace {

// The driver status of a library's answer to a set; "no permission" is told apart, so that the bridge can
// take the setting to zentroviad.
int Sent(nvml::Return result) {
    if (result == nvml::kSuccess) return driver::kOk;
    return result == nvml::kErrorNoPermission ? driver::kInvalidUserPrivilege : driver::kError;
}

template <typename Number, typename Range>
bool Within(Number value, const Range& range) {
    return value >= range.minimum && value <= range.maximum;
}

}  // namespace

int NvmlSetter::SetClockOffset(nvml::Device device, nvml::ClockType type, int offsetMHz) const {
    const NvmlSets& sets = library_.Sets();
    std::optional<ClockOffsetRange> range = ReadClockOffset(library_.Reads(), device, type);
    if (!range) return driver::kError;
    if (!Within(offsetMHz, *range)) return driver::kInvalidArgument;
    if (range->perStateCall) {
        if (!sets.setClockOffsets) return driver::kNoImplementation;
        nvml::ClockOffset offset{};
        offset.version = nvml::kClockOffsetV1;
        offset.type = type;
        offset.pstate = nvml::kPstate0;
        offset.clockOffsetMHz = offsetMHz;
        return Sent(sets.setClockOffsets(device, &offset));
    }
    nvml::DeviceSetVfOffsetFn older =
        type == nvml::kClockGraphics ? sets.setGraphicsVfOffset : sets.setMemoryVfOffset;
    if (!older) return driver::kNoImplementation;
    return Sent(older(device, offsetMHz));
}

int NvmlSetter::SetPowerLimit(nvml::Device device, unsigned milliwatts) const {
    if (!library_.Sets().setPowerLimit) return driver::kNoImplementation;
    std::optional<PowerLimits> limits = ReadPowerLimits(library_.Reads(), device);
    if (!limits) return driver::kError;
    if (milliwatts < limits->minimumMW || milliwatts > limits->maximumMW) return driver::kInvalidArgument;
    return Sent(library_.Sets().setPowerLimit(device, milliwatts));
}

int NvmlSetter::SetAcousticTarget(nvml::Device device, int celsius) const {
    if (!library_.Sets().setTemperatureThreshold) return driver::kNoImplementation;
    std::optional<UnsignedRange> limits = ReadAcousticLimits(library_.Reads(), device);
    if (!limits) return driver::kError;
    if (celsius < 0 || !Within(static_cast<unsigned>(celsius), *limits)) return driver::kInvalidArgument;
    return Sent(library_.Sets().setTemperatureThreshold(device, nvml::kThresholdAcousticCurrent, &celsius));
}

int NvmlSetter::SetFanSpeed(nvml::Device device, unsigned fan, unsigned percent) const {
    if (!library_.Sets().setFanSpeed) return driver::kNoImplementation;
    std::optional<UnsignedRange> limits = ReadFanLimits(library_.Reads(), device);
    if (!limits) return driver::kError;
    if (!Within(percent, *limits)) return driver::kInvalidArgument;
    return Sent(library_.Sets().setFanSpeed(device, fan, percent));
}

int NvmlSetter::HandFanBack(nvml::Device device, unsigned fan) const {
    const NvmlSets& sets = library_.Sets();
    if (!sets.setDefaultFanSpeed) return driver::kNoImplementation;
    int status = Sent(sets.setDefaultFanSpeed(device, fan));
    // The default speed alone may leave the fan under manual control on some drivers.
    if (sets.setFanControlPolicy) {
        int policy = Sent(sets.setFanControlPolicy(device, fan, nvml::kFanPolicyTemperatureContinuousSw));
        if (status == driver::kOk) status = policy;
    }
    return status;
}

}  // namespace bridge
