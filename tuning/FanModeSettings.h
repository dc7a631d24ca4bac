#pragma once

#include <string>

// Curve control at start-up, and the auto-enable box that decides it at the next start.
inline constexpr const char* kEnableFanPath = "/Zentrovia/FanDlg/EnableFan";
inline constexpr const char* kAutoEnableFanPath = "/Zentrovia/FanDlg/AutoSystem";

// Writes "0" into the auto-enable setting, as a fixed fan level or Default does, so that curve control does
// not come back at the next start. False when the file could not be read or written (it is then unchanged).
bool ClearAutoEnableFan(const std::string& settingsFile);
