#include "Zentrovia/fan/FanCurve.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t StepSpeed(const FanCurve& curve, int32_t t) {
    const auto& p = curve.points;
    for (size_t k = 1; k < p.size(); ++k) {
        if (t <= p[k].temperature) return t == p[k].temperature ? p[k].fanSpeed : p[k - 1].fanSpeed;
    }
    return p.back().fanSpeed;
}

// Segment from point i to point i + 1; only used when points[i].temperature < t <= points[i + 1].temperature.
int32_t SegmentSpeed(const FanCurvePoint& from, const FanCurvePoint& to, int32_t t) {
    const double rise = std::fabs(static_cast<double>(to.fanSpeed) - from.fanSpeed);
    const double run = std::fabs(static_cast<double>(to.temperature) - from.temperature);
    const double slope = static_cast<float>(rise / run);
    const double value = from.fanSpeed < to.fanSpeed
                             ? slope * (static_cast<double>(t) - from.temperature) + from.fanSpeed
                             : slope * (static_cast<double>(to.temperature) - t) + to.fanSpeed;
    // In exact arithmetic the value lies between the two speeds. The single-precision slope can carry it past
    // them on a curve whose speeds lie millions apart, even past what an int32_t holds.
    const auto [lowest, highest] = std::minmax(from.fanSpeed, to.fanSpeed);
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(lowest), static_cast<double>(highest)));
}

int32_t LineSpeed(const FanCurve& curve, int32_t t) {
    const auto& p = curve.points;
    if (t <= p[0].temperature) return p[0].temperature == p[1].temperature ? p[1].fanSpeed : p[0].fanSpeed;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (t > p[i + 1].temperature) continue;
        // A vertical step right after this segment: its upper speed wins over the interpolated one.
        if (i + 2 < p.size() && p[i + 1].temperature == p[i + 2].temperature) return p[i + 2].fanSpeed;
        return SegmentSpeed(p[i], p[i + 1], t);
    }
    return p.back().fanSpeed;
}

}  // namespace

int32_t ComputeFanSpeed(const FanCurve& curve, int32_t temperature) {
    return curve.blLine != 0 ? StepSpeed(curve, temperature) : LineSpeed(curve, temperature);
}
