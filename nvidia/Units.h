#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// The program's units against the management library's: clocks in kHz against MHz, power in thousandths of a
// percent of the default limit against milliwatts, thermal targets in 1/256 degC against whole degrees.
namespace bridge::units {

inline constexpr std::int64_t kKHzPerMHz = 1000;
inline constexpr std::int64_t kDefaultPowerShare = 100000;  // 100 % in thousandths of a percent
inline constexpr std::int32_t kThermalStepsPerDegree = 256;

// A product computed in 64 bits and held to the 32-bit field it goes into, so that a driver reporting an odd
// or hostile limit gives the nearest value the field can carry instead of a wrapped one.
template <typename Field>
Field Saturated(std::int64_t value) {
    return static_cast<Field>(std::clamp<std::int64_t>(value, std::numeric_limits<Field>::min(),
                                                       std::numeric_limits<Field>::max()));
}

inline std::int32_t SignedKHz(std::int64_t mhz) { return Saturated<std::int32_t>(mhz * kKHzPerMHz); }
inline std::uint32_t UnsignedKHz(std::uint64_t mhz) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(mhz * kKHzPerMHz, UINT32_MAX));
}
inline std::int32_t ThermalSteps(std::int64_t celsius) {
    return Saturated<std::int32_t>(celsius * kThermalStepsPerDegree);
}

enum class Rounding { Down, Nearest, Up };

// `milliwatts` as a share of `defaultMW` (never 0). A lower limit rounds up and an upper limit down, so that
// the share sent back never lands outside the limit in milliwatts.
inline std::uint32_t PowerShare(std::uint64_t milliwatts, std::uint64_t defaultMW, Rounding rounding) {
    std::uint64_t scaled = milliwatts * kDefaultPowerShare;
    std::uint64_t add = rounding == Rounding::Up        ? defaultMW - 1
                        : rounding == Rounding::Nearest ? defaultMW / 2
                                                        : 0;
    return static_cast<std::uint32_t>((scaled + add) / defaultMW);
}

inline std::uint64_t PowerMilliwatts(std::uint32_t share, std::uint64_t defaultMW) {
    return (share * defaultMW + kDefaultPowerShare / 2) / kDefaultPowerShare;
}

// Whole degrees of a 1/256 degC target, rounded down.
inline std::int32_t ThermalDegrees(std::int32_t target) {
    return target >= 0 ? target / kThermalStepsPerDegree
                       : -((-target + kThermalStepsPerDegree - 1) / kThermalStepsPerDegree);
}

}  // namespace bridge::units
