#include "platform/TimerPeriod.h"

#include <algorithm>

namespace platform {

int ClampTimerPeriod(int periodMs) {
    return std::clamp(periodMs, kShortestTimerPeriodMs, kLongestTimerPeriodMs);
}

}  // namespace platform
