#include "ZentroviaUpdate/UpdateManifest.h"

#include "core/SettingsAccess.h"

std::string ManifestElementText(const std::string& manifestFile, const char* elementPath) {
    SettingsAccess manifest;
    std::string text;
    if (!manifest.OpenSettings(manifestFile) || !manifest.ReadSettingText(elementPath, text)) return {};
    return text;
}

bool ManifestLoads(const std::string& manifestFile) {
    SettingsAccess manifest;
    return manifest.OpenSettings(manifestFile);
}
