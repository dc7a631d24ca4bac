#pragma once

#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"

// Pins the clock to 6 May 2013, 9:05:07, with local time set to UTC, so time texts are exact.
inline std::time_t PinClockToFixedTime() {
    setenv("TZ", "UTC0", 1);
    tzset();
    std::tm when{};
    when.tm_year = 2013 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 6;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const std::time_t fixed = timegm(&when);
    platform::SetClockSource([fixed] { return fixed; });
    return fixed;
}
