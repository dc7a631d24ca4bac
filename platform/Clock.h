#pragma once

#include <ctime>
#include <functional>
#include <optional>

namespace platform {

// Seconds since the epoch: the system clock unless a test fixed it.
std::time_t CurrentTime();

// Test seam: later calls of CurrentTime return what `source` gives; an empty source restores the system
// clock.
void SetClockSource(std::function<std::time_t()> source);

// The local time of `time` in the process's time zone; empty when it cannot be converted.
std::optional<std::tm> LocalTimeOf(std::time_t time);

}  // namespace platform
