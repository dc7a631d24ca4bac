#pragma once

#include <optional>

// The reading a quick-sight readout shows.
enum QuickSightItem {
    kQuickSightGpuClock = 0,
    kQuickSightMemoryClock = 1,
    kQuickSightFanSpeed = 2,
    kQuickSightGpuLoad = 3,
    kQuickSightPowerTarget = 4,
    kQuickSightGpuVoltage = 5,
};

// The top of a readout's scale; nothing for a selector outside 0..5.
std::optional<int> QuickSightMaximum(int selector);

// The selected reading from the GPU access layer (MHz, percent or mV); a failed reading gives 0, a selector
// outside 0..5 gives nothing. A failing fan read asks for its message once per failure episode.
std::optional<int> ReadQuickSight(int selector);
