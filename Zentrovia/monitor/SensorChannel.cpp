#include "Zentrovia/monitor/SensorChannel.h"

namespace {

constexpr std::array<SensorChannelInfo, kSensorChannelCount> kChannels = {{
    {"GPUClock", "GPU Clock,MHz", "GPU clock"},
    {"MemoryClock", "Memory Clock,MHz", "Memory clock"},
    {"GPUTemperature", "GPU Temperature,C", "GPU temperature"},
    {"GPUUsage", "GPU Usage,%", "GPU usage"},
    {"MemoryUsage", "Memory Usage,MB", "Memory usage"},
    {"GPUVoltage", "GPU Voltage,mV", "GPU voltage"},
    {"FanSpeed", "Fan Speed,%", "Fan speed"},
    {"FanTachometer", "Fan Tachometer,RPM", "Fan tachometer"},
    {"PowerTarget", "Power Target,%", "PowerTarget"},
    {"ShaderClock", "Shader Clock,MHz", "Shader clock"},
}};

}  // namespace

const SensorChannelInfo& ChannelInfo(SensorChannel channel) { return kChannels[ChannelIndex(channel)]; }
