#pragma once

#include <array>
#include <cstdint>

struct FanCurvePoint {
    int32_t temperature = 0;  // degrees Celsius
    int32_t fanSpeed = 0;     // percent of full speed
    friend bool operator==(const FanCurvePoint&, const FanCurvePoint&) = default;
};

// Eight points in order and the rule flag: 0 interpolates between neighbours, anything else holds each
// point's speed until the next point's temperature is reached.
struct FanCurve {
    std::array<FanCurvePoint, 8> points{};
    int32_t blLine = 0;
};

// The fan level for `temperature` by the curve's rule. The interpolation slope is held in single
// precision on purpose: stored curves were tuned against that rounding (40,30)-(70,80) gives 54 at 55
// degrees.
int32_t ComputeFanSpeed(const FanCurve& curve, int32_t temperature);
