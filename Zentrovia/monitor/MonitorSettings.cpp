#include "Zentrovia/monitor/MonitorSettings.h"

#include <algorithm>

#include "core/SettingValues.h"
#include "core/SettingsAccess.h"

namespace {

constexpr const char* kMonitorKeys = "/Zentrovia/MonitoringDlg/";

GraphSlot SlotFor(SensorChannel channel, const ChannelChoice& choice) {
    return {channel, std::string(ChannelInfo(channel).caption), choice.max, choice.min};
}

// Reads every channel's choice, and the limits only of a selected channel that fills the next slot: the
// others need none, so a limit they lack hides no graph. Stops at the first key the file lacks; the rest
// keeps its default.
void ReadChannelChoices(SettingsAccess& access, ChannelChoices& choices) {
    int filled = 0;
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        const std::string key = MonitorSettingPath(ChannelInfo(ChannelAt(index)).settingsKey);
        ChannelChoice& choice = choices[index];
        int selected = 0;
        if (!access.ReadSettingDecimal(key, selected)) return;
        choice.selected = selected != 0;
        if (!choice.selected || filled == kGraphSlotCount) continue;
        ++filled;
        if (!access.ReadSettingDecimalAttribute(key, "Max", choice.max)) return;
        if (!access.ReadSettingDecimalAttribute(key, "Min", choice.min)) return;
    }
}

}  // namespace

GraphSlots AssignGraphSlots(const ChannelChoices& choices) {
    GraphSlots slots;
    int filled = 0;
    for (bool selected : {true, false}) {
        for (std::size_t index = 0; index < kSensorChannelCount && filled < kGraphSlotCount; ++index) {
            if (choices[index].selected == selected)
                slots[filled++] = SlotFor(ChannelAt(index), choices[index]);
        }
    }
    return slots;
}

std::string MonitorSettingPath(std::string_view name) { return kMonitorKeys + std::string(name); }

GraphSlots ReassignGraphSlots(const GraphSlots& current, const ChannelChoices& choices) {
    GraphSlots slots = current;
    int filled = 0;
    for (std::size_t index = 0; index < kSensorChannelCount && filled < kGraphSlotCount; ++index) {
        if (choices[index].selected) slots[filled++] = SlotFor(ChannelAt(index), choices[index]);
    }
    return slots;
}

bool KeepMinimumSelected(std::array<bool, kSensorChannelCount>& selected) {
    int count = static_cast<int>(std::count(selected.begin(), selected.end(), true));
    if (count >= kMinimumSelectedChannels) return true;
    for (bool& channel : selected) {
        if (count == kMinimumSelectedChannels) break;
        if (!channel) {
            channel = true;
            ++count;
        }
    }
    return false;
}

MonitorSettings LoadMonitorSettings(const std::string& settingsFile) {
    MonitorSettings settings;
    ChannelChoices choices;
    SettingsAccess access;
    std::string text;
    if (access.OpenSettings(settingsFile) &&
        access.ReadSettingDecimal(MonitorSettingPath("RefreshRate"), settings.samplingPeriod) &&
        access.ReadSettingText(MonitorSettingPath("LogToFilePath"), settings.logFilePath) &&
        access.ReadSettingText(MonitorSettingPath("blLogToFile"), text)) {
        settings.logToFile = FlagSetting(text, FlagForm::ReadAsDecimal);
        ReadChannelChoices(access, choices);
    }
    access.CloseSettings();
    settings.graphSlots = AssignGraphSlots(choices);
    return settings;
}

int TimerPeriodOf(int samplingPeriod) { return std::clamp(samplingPeriod, 100, 60000); }
