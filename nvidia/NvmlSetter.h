#pragma once

#include "nvidia/NvmlLibrary.h"

namespace bridge {

// The one place through which every setting reaches the management library. Each set first reads the limits
// the library reports and sends nothing outside them. Answers a driver status:
//  - kOk when the library took the value;
//  - kInvalidArgument when the value lies outside the reported limits (nothing was sent);
//  - kInvalidUserPrivilege when the library refused it to this user (the bridge then asks zentroviad);
//  - kError when the library refused it otherwise or its limits cannot be read;
//  - kNoImplementation when the library has no call for it.
class NvmlSetter {
public:
    explicit NvmlSetter(const NvmlLibrary& library) : library_(library) {}

    int SetClockOffset(nvml::Device device, nvml::ClockType type, int offsetMHz) const;
    int SetPowerLimit(nvml::Device device, unsigned milliwatts) const;
    int SetAcousticTarget(nvml::Device device, int celsius) const;
    int SetFanSpeed(nvml::Device device, unsigned fan, unsigned percent) const;
    // The fan's default speed and automatic control.
    int HandFanBack(nvml::Device device, unsigned fan) const;

private:
    const NvmlLibrary& library_;
};

}  // namespace bridge
