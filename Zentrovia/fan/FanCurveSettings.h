#pragma once

#include "Zentrovia/fan/FanCurve.h"

class SettingsAccess;

inline constexpr const char* kFanMapPath = "/Zentrovia/FanDlg/FanMap";
inline constexpr const char* kFanUpdateTimePath = "/Zentrovia/FanDlg/UpdateTime";
// Curve control at start-up, and the auto-enable box that decides it at the next start.
inline constexpr const char* kEnableFanPath = "/Zentrovia/FanDlg/EnableFan";
inline constexpr const char* kAutoEnableFanPath = "/Zentrovia/FanDlg/AutoSystem";

// Reads the sixteen point attributes and blLine of the fan map in point order. Stops at the first one that
// fails, leaving the values read before it in `curve`.
bool ReadFanCurve(SettingsAccess& access, FanCurve& curve);

// Writes the sixteen point attributes and blLine of the fan map, each replacing the attribute it finds.
bool WriteFanCurve(SettingsAccess& access, const FanCurve& curve);
