#include "Zentrovia/mainwindow/MainWindowSettings.h"

#include "core/SettingValues.h"
#include "core/SettingsAccess.h"

using namespace mainsettings;

namespace {

std::optional<bool> ReadFlag(SettingsAccess& access, const char* path) {
    std::string text;
    if (!access.ReadSettingText(path, text)) return std::nullopt;
    return FlagSetting(text);
}

std::optional<int> ReadDecimal(SettingsAccess& access, const char* path) {
    int value = 0;
    if (!access.ReadSettingDecimal(path, value)) return std::nullopt;
    return value;
}

std::optional<HotKeyChoice> ReadHotKey(SettingsAccess& access) {
    HotKeyChoice key;
    if (!access.ReadSettingDecimalAttribute(kHotKeyPath, "VirtualKeyCode", key.virtualKeyCode) ||
        !access.ReadSettingDecimalAttribute(kHotKeyPath, "Modifiers", key.storedModifiers)) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::string> ReadText(SettingsAccess& access, const char* path) {
    std::string text;
    if (!access.ReadSettingText(path, text)) return std::nullopt;
    return text;
}

}  // namespace

StartupSettings ReadStartupSettings(SettingsAccess& access) {
    // A failed read ends the access, so every key after it reads as nothing.
    StartupSettings settings;
    settings.startMinimised = ReadFlag(access, kStartMinimisedPath);
    settings.autoEnableFan = ReadFlag(access, kAutoEnableFanPath);
    settings.enableFan = ReadFlag(access, kEnableFanPath);
    settings.quickSightLeft = ReadDecimal(access, kQuickSightLeftPath);
    settings.quickSightRight = ReadDecimal(access, kQuickSightRightPath);
    settings.hotKey = ReadHotKey(access);
    settings.screenshotFolder = ReadText(access, kScreenshotFolderPath);
    return settings;
}

bool SaveCloseTimeSettings(const std::string& settingsFile, bool autoEnableFan) {
    SettingsAccess settings;
    const bool saved = settings.OpenSettings(settingsFile) &&
                       settings.WriteSettingText(kEnableFanPath, std::string(FlagText(autoEnableFan))) &&
                       settings.SaveSettings();
    settings.CloseSettings();
    return saved;
}
