#pragma once

#include <cstdint>

// The program's units against the management library's: clocks in kHz against MHz, power in thousandths of a
// percent of the default limit against milliwatts, thermal targets in 1/256 degC against whole degrees.
namespace bridge::units {

inline constexpr std::int64_t kKHzPerMHz = 1000;
inline constexpr std::int64_t kDefaultPowerShare = 100000;  // 100 % in thousandths of a percent
inline constexpr std::int32_t kThermalStepsPerDegree = 256;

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
