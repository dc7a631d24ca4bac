#pragma once

namespace platform {

inline constexpr int kShortestTimerPeriodMs = 100;
inline constexpr int kLongestTimerPeriodMs = 60000;

// Stored periods are kept as the user typed them; a timer only ever gets one within 100..60000 ms, so a 0
// cannot spin the event loop and a huge value cannot stall the work for days.
int ClampTimerPeriod(int periodMs);

}  // namespace platform
