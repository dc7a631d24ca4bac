#include "Zentrovia/mainwindow/QuickSight.h"

#include "Zentrovia/gpu/GpuAccess.h"

std::optional<int> QuickSightMaximum(int selector) {
    switch (selector) {
        case kQuickSightGpuClock:
        case kQuickSightMemoryClock: return 4000;
        case kQuickSightFanSpeed:
        case kQuickSightGpuLoad:
        case kQuickSightPowerTarget: return 100;
        case kQuickSightGpuVoltage: return 2500;
        default: return std::nullopt;
    }
}

std::optional<int> ReadQuickSight(int selector) {
    switch (selector) {
        case kQuickSightGpuClock:
        case kQuickSightMemoryClock: {
            ClockTriple clocks{};
            ReadClockFrequencies(g_gpuAccess, clocks, 0);
            return static_cast<int>(selector == kQuickSightGpuClock ? clocks.graphicsMHz : clocks.memoryMHz);
        }
        case kQuickSightFanSpeed: {
            FanState fan{};
            ReadFanState(fan);
            return static_cast<int>(fan.currentLevel);
        }
        case kQuickSightGpuLoad: {
            UsageState usage{};
            ReadGpuUsage(usage);
            return static_cast<int>(usage.gpuPercent);
        }
        case kQuickSightPowerTarget: {
            PowerState power{};
            return ReadPowerState(power) ? static_cast<int>(power.currentTarget) : 0;
        }
        case kQuickSightGpuVoltage: {
            VoltageState voltage{};
            ReadVoltageState(voltage);
            return voltage.currentUV / 1000;
        }
        default: return std::nullopt;
    }
}
