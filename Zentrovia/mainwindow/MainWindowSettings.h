#pragma once

// What the main window keeps in the settings file: the keys it reads at start-up, in the order it reads
// them, and the one it writes when the program closes. The fan's two keys are the fan's own
// (FanCurveSettings.h).

#include <optional>
#include <string>

#include "Zentrovia/fan/FanCurveSettings.h"

class SettingsAccess;

namespace mainsettings {

inline constexpr const char* kStartMinimisedPath = "/Zentrovia/GeneralDlg/StartMinized";
inline constexpr const char* kQuickSightLeftPath = "/Zentrovia/QuickSightSettingsDlg/Left";
inline constexpr const char* kQuickSightRightPath = "/Zentrovia/QuickSightSettingsDlg/Right";
inline constexpr const char* kHotKeyPath = "/Zentrovia/UIDlg/HotKey";
inline constexpr const char* kScreenshotFolderPath = "/Zentrovia/UIDlg/SaveToFilePath";

}  // namespace mainsettings

struct HotKeyChoice {
    int virtualKeyCode = 0;
    int storedModifiers = 0;
};

// The start-up keys as read. Reading stops at the first key that fails: the keys before it hold what was
// read, that key and every later one hold nothing.
struct StartupSettings {
    std::optional<bool> startMinimised;
    std::optional<bool> autoEnableFan;
    std::optional<bool> enableFan;
    std::optional<int> quickSightLeft;
    std::optional<int> quickSightRight;
    std::optional<HotKeyChoice> hotKey;
    std::optional<std::string> screenshotFolder;

    bool Complete() const { return screenshotFolder.has_value(); }
};

// Reads from an opened access.
StartupSettings ReadStartupSettings(SettingsAccess& access);

// The close-time save: "EnableFan" takes the auto-enable flag, so the curve control comes back on at the next
// start exactly when the user chose automatic fan control. False when the file could not be written.
bool SaveCloseTimeSettings(const std::string& settingsFile, bool autoEnableFan);
