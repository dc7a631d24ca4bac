#include "tuning/FanModeSettings.h"

#include "core/SettingsAccess.h"

bool ClearAutoEnableFan(const std::string& settingsFile) {
    SettingsAccess settings;
    return settings.OpenSettings(settingsFile) && settings.WriteSettingText(kAutoEnableFanPath, "0") &&
           settings.SaveSettings();
}
