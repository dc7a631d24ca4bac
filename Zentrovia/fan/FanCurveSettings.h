#pragma once

#include "Zentrovia/fan/FanCurve.h"
#include "tuning/FanModeSettings.h"

class SettingsAccess;

inline constexpr const char* kFanMapPath = "/Zentrovia/FanDlg/FanMap";
inline constexpr const char* kFanUpdateTimePath = "/Zentrovia/FanDlg/UpdateTime";

// Reads the sixteen point attributes and blLine of the fan map in point order. Stops at the first one that
// fails, leaving the values read before it in `curve`.
bool ReadFanCurve(SettingsAccess& access, FanCurve& curve);

// Writes the sixteen point attributes and blLine of the fan map, each replacing the attribute it finds.
bool WriteFanCurve(SettingsAccess& access, const FanCurve& curve);
