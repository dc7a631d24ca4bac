#include "Zentrovia/monitor/SensorChannel.h"

namespace {

constexpr std::array<SensorChannelInfo, kSensorChannelCount> kChannels = {{
    {"GPUClock", "GPU Clock,MHz", "GPU clock", ReadingChannel::GpuClock},
    {"MemoryClock", "Memory Clock,MHz", "Memory clock", ReadingChannel::MemoryClock},
    {"GPUTemperature", "GPU Temperature,C", "GPU temperature", ReadingChannel::GpuTemperature},
    {"GPUUsage", "GPU Usage,%", "GPU usage", ReadingChannel::GpuUsage},
    {"MemoryUsage", "Memory Usage,MB", "Memory usage", ReadingChannel::MemoryUsage},
    {"GPUVoltage", "GPU Voltage,mV", "GPU voltage", ReadingChannel::GpuVoltage},
    {"FanSpeed", "Fan Speed,%", "Fan speed", ReadingChannel::FanLevel},
    {"FanTachometer", "Fan Tachometer,RPM", "Fan tachometer", ReadingChannel::FanTachometer},
    // The graph named after the power target shows the power in use, as it always has.
    {"PowerTarget", "Power Target,%", "PowerTarget", ReadingChannel::PowerUsage},
    {"ShaderClock", "Shader Clock,MHz", "Shader clock", ReadingChannel::ShaderClock},
}};

}  // namespace

const SensorChannelInfo& ChannelInfo(SensorChannel channel) { return kChannels[ChannelIndex(channel)]; }
