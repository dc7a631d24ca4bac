#pragma once

#include <ctime>
#include <optional>
#include <string>

// The two texts of one sampling tick, both from the same instant.
struct TickTimeTexts {
    std::string graphTime;  // "7:5:9": hour, minute, second without leading zeros
    std::string dateTime;   // "2013-5-6 9:5:7"
};

// Builds both texts from a local time; without one (the conversion failed) the date reads 0-0-0 and every
// time field -1.
TickTimeTexts FormatTickTimes(const std::optional<std::tm>& local);

// The texts for the current time of the clock seam.
TickTimeTexts CurrentTickTimes();
