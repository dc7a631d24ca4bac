#pragma once

// The three stored profiles: attributes of /Zentrovia/ClockSetDlg/One, Two and Three in the settings file,
// each the "%d" text of a slider value. A value that reads as 0 (a missing attribute or text that is no
// number included) means "not stored", so a stored 0 never loads.

#include <optional>
#include <string>

struct OverclockProfile {
    int gpuClock = 0;       // MHz, an absolute clock
    int memoryClock = 0;    // MHz, an absolute clock
    int fanSpeed = 0;       // percent
    int tdp = 0;            // percent
    int gpuTemp = 0;        // degrees Celsius
    int gpuVoltageMax = 0;  // mV, the over-voltage delta
    int gpuVoltageMin = 0;  // mV
};

// The profile in `slot` (1 to 3); nothing when the file or the profile's element cannot be read.
std::optional<OverclockProfile> ReadOverclockProfile(const std::string& settingsFile, int slot);

// Replaces the profile's attributes and saves the file; the voltage attributes only `withVoltages`, so
// that those stored earlier stay. False when the file could not be read or written (it is then unchanged).
bool WriteOverclockProfile(const std::string& settingsFile, int slot, const OverclockProfile& profile,
                           bool withVoltages);
