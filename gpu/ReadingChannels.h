#pragma once

// The quantities that the quick-sight readouts and the monitor's graphs show, each read from the selected
// GPU in the unit it is shown in: one table, so a reading and its unit conversion are written once.

#include "gpu/GpuResult.h"

enum class ReadingChannel {
    GpuClock,        // MHz
    MemoryClock,     // MHz
    ShaderClock,     // MHz
    GpuTemperature,  // degrees Celsius
    GpuUsage,        // percent
    MemoryUsage,     // MB used
    GpuVoltage,      // mV
    FanLevel,        // percent
    FanTachometer,   // RPM
    PowerUsage,      // percent of the board's rated power in use
    PowerTarget,     // percent of the board's rated power allowed
};

// Each reading asks the driver afresh into a zeroed record, so a failed reading gives 0 (the tachometer
// is read before the cooler settings and keeps its value when they fail). The fan channels carry the fan
// read's result, from which the caller decides on a message.
Reading<int> ReadChannel(ReadingChannel channel);

// True for the channels that read the fan state.
bool ReadsFanState(ReadingChannel channel);

// The driver reports memory in kilobytes and voltage in microvolts; the readouts show whole megabytes and
// millivolts, with the remainder dropped rather than rounded.
constexpr int KilobytesToMegabytes(int kilobytes) { return kilobytes / 1024; }
constexpr int MicrovoltsToMillivolts(int microvolts) { return microvolts / 1000; }
