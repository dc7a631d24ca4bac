#include "Zentrovia/monitor/SensorReading.h"

#include "Zentrovia/gpu/GpuAccess.h"
#include "Zentrovia/monitor/UnitConversions.h"

namespace {

constexpr std::uint32_t kCurrentClocks = 0;

// Each channel makes its own call into a zeroed record, so a failed call reads 0.
ClockTriple ReadCurrentClocks() {
    ClockTriple clocks{};
    ReadClockFrequencies(g_gpuAccess, clocks, kCurrentClocks);
    return clocks;
}

FanState ReadFan() {
    FanState fan{};
    ReadFanState(fan);
    return fan;
}

}  // namespace

int ReadSensorChannel(SensorChannel channel) {
    switch (channel) {
        case SensorChannel::GPUClock: return static_cast<int>(ReadCurrentClocks().graphicsMHz);
        case SensorChannel::MemoryClock: return static_cast<int>(ReadCurrentClocks().memoryMHz);
        case SensorChannel::ShaderClock: return static_cast<int>(ReadCurrentClocks().processorMHz);
        case SensorChannel::GPUTemperature: {
            TemperatureState temperature{};
            ReadGpuTemperature(temperature);
            return temperature.current;
        }
        case SensorChannel::GPUUsage: {
            UsageState usage{};
            ReadGpuUsage(usage);
            return static_cast<int>(usage.gpuPercent);
        }
        case SensorChannel::MemoryUsage: {
            MemoryUse memory{};
            ReadVideoMemoryUse(memory);
            return KilobytesToMegabytes(static_cast<int>(memory.usedKB));
        }
        case SensorChannel::GPUVoltage: {
            VoltageState voltage{};
            ReadVoltageState(voltage);
            return MicrovoltsToMillivolts(voltage.currentUV);
        }
        case SensorChannel::FanSpeed: return static_cast<int>(ReadFan().currentLevel);
        case SensorChannel::FanTachometer: return static_cast<int>(ReadFan().tachometerRpm);
        case SensorChannel::PowerTarget: {
            PowerState power{};
            ReadPowerState(power);
            return static_cast<int>(power.currentUsage);
        }
    }
    return 0;
}
