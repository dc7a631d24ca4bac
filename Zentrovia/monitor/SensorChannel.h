#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "gpu/ReadingChannels.h"

// The ten monitored quantities, in the fixed order of the settings file and the log's columns.
enum class SensorChannel {
    GPUClock,
    MemoryClock,
    GPUTemperature,
    GPUUsage,
    MemoryUsage,
    GPUVoltage,
    FanSpeed,
    FanTachometer,
    PowerTarget,
    ShaderClock,
};

inline constexpr std::size_t kSensorChannelCount = 10;

struct SensorChannelInfo {
    std::string_view settingsKey;  // element name under /Zentrovia/MonitoringDlg/
    std::string_view caption;      // graph caption
    std::string_view logHeading;   // column heading of the history log
    ReadingChannel reading;        // what feeds it
};

const SensorChannelInfo& ChannelInfo(SensorChannel channel);

constexpr std::size_t ChannelIndex(SensorChannel channel) { return static_cast<std::size_t>(channel); }
constexpr SensorChannel ChannelAt(std::size_t index) { return static_cast<SensorChannel>(index); }

// One tick's readings, indexed by channel; channels not read hold 0.
using SampleRecord = std::array<int, kSensorChannelCount>;
