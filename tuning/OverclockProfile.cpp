#include "tuning/OverclockProfile.h"

#include <utility>

#include "core/SettingValues.h"
#include "core/SettingsAccess.h"

namespace {

const char* const kProfileElements[] = {"/Zentrovia/ClockSetDlg/One", "/Zentrovia/ClockSetDlg/Two",
                                        "/Zentrovia/ClockSetDlg/Three"};

using Field = int OverclockProfile::*;
// In the order they are read and written; the voltage pair last.
const std::pair<const char*, Field> kFields[] = {{"GPUClock", &OverclockProfile::gpuClock},
                                                 {"MemoryClock", &OverclockProfile::memoryClock},
                                                 {"FanSpeed", &OverclockProfile::fanSpeed},
                                                 {"TDP", &OverclockProfile::tdp},
                                                 {"GPUTemp", &OverclockProfile::gpuTemp},
                                                 {"GPUVoltageMax", &OverclockProfile::gpuVoltageMax},
                                                 {"GPUVoltageMin", &OverclockProfile::gpuVoltageMin}};
constexpr int kFieldsWithoutVoltages = 5;

const char* ElementOf(int slot) { return slot >= 1 && slot <= 3 ? kProfileElements[slot - 1] : nullptr; }

}  // namespace

std::optional<OverclockProfile> ReadOverclockProfile(const std::string& settingsFile, int slot) {
    const char* element = ElementOf(slot);
    if (element == nullptr) return std::nullopt;
    OverclockProfile profile;
    SettingsAccess access;
    std::string elementText;
    if (!access.OpenSettings(settingsFile) || !access.ReadSettingText(element, elementText))
        return std::nullopt;
    for (const auto& [name, field] : kFields) {
        std::string text;
        if (access.ReadSettingAttribute(element, name, text)) {
            profile.*field = DecimalSetting(text);
            continue;
        }
        // A missing attribute only means "not stored", but it ends the access: carry on in a fresh one.
        if (!access.OpenSettings(settingsFile)) return std::nullopt;
    }
    return profile;
}

bool WriteOverclockProfile(const std::string& settingsFile, int slot, const OverclockProfile& profile,
                           bool withVoltages) {
    const char* element = ElementOf(slot);
    if (element == nullptr) return false;
    SettingsAccess access;
    if (!access.OpenSettings(settingsFile)) return false;
    const int count = withVoltages ? static_cast<int>(std::size(kFields)) : kFieldsWithoutVoltages;
    for (int i = 0; i < count; ++i) {
        const auto& [name, field] = kFields[i];
        if (!access.WriteSettingAttribute(element, name, DecimalText(profile.*field))) return false;
    }
    return access.SaveSettings();
}
