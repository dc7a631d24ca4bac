#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Zentrovia/monitor/SensorChannel.h"

inline constexpr int kGraphSlotCount = 4;

// One of the monitor window's four graphs: the channel that feeds it and its limits.
struct GraphSlot {
    SensorChannel channel = SensorChannel::GPUClock;
    std::string caption;
    int max = 100;
    int min = 0;
};

// A channel as the settings file describes it: chosen for graphing or not, and its graph limits.
struct ChannelChoice {
    bool selected = false;
    int max = 100;
    int min = 0;
};

using ChannelChoices = std::array<ChannelChoice, kSensorChannelCount>;
using GraphSlots = std::array<GraphSlot, kGraphSlotCount>;

// The first four selected channels in channel order take the slots. With fewer selected, the remaining slots
// take the first channels that are not selected, so every graph has a defined channel, caption and limits.
GraphSlots AssignGraphSlots(const ChannelChoices& choices);

// The slots after the settings dialog: the selected channels take the slots in channel order, up to four;
// slots beyond the number selected keep what they had.
GraphSlots ReassignGraphSlots(const GraphSlots& current, const ChannelChoices& choices);

// At least this many channels stay selected, one per graph.
inline constexpr int kMinimumSelectedChannels = kGraphSlotCount;

// Selects the first unselected channels in channel order until kMinimumSelectedChannels are selected.
// False when there were fewer, which the user is told about.
bool KeepMinimumSelected(std::array<bool, kSensorChannelCount>& selected);

struct MonitorSettings {
    int samplingPeriod = 1000;  // milliseconds, as stored
    bool logToFile = false;
    std::string logFilePath;
    GraphSlots graphSlots = AssignGraphSlots({});
};

// The absolute path of a key under /Zentrovia/MonitoringDlg/, such as "RefreshRate" or a channel's key.
std::string MonitorSettingPath(std::string_view name);

// Reads the monitor's keys under /Zentrovia/MonitoringDlg/ from the settings file (one access). When the
// file or a key is missing, what was read before stays and the rest keeps its default.
MonitorSettings LoadMonitorSettings(const std::string& settingsFile);

// The stored period as the sampling timer uses it: 0 and values outside 100..60000 ms are clamped.
int TimerPeriodOf(int samplingPeriod);
