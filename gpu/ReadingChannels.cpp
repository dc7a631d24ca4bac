#include "gpu/ReadingChannels.h"

#include <array>

#include "gpu/GpuAccess.h"

namespace {

constexpr std::uint32_t kCurrentClocks = 0;

GpuResult ReadCurrentClocks(ClockTriple& clocks) {
    return ReadClockFrequencies(g_gpuAccess, clocks, kCurrentClocks);
}

// Reads a zeroed Record with `read` and shows the field that `pick` takes from it.
template <typename Record>
Reading<int> Pick(GpuResult (*read)(Record&), int (*pick)(const Record&)) {
    Record record{};
    const GpuResult result = read(record);
    return {result, pick(record)};
}

using Reader = Reading<int> (*)();

// In ReadingChannel order.
constexpr std::array<Reader, 11> kReaders = {
    [] {
        return Pick<ClockTriple>(ReadCurrentClocks, [](const ClockTriple& c) { return int(c.graphicsMHz); });
    },
    [] {
        return Pick<ClockTriple>(ReadCurrentClocks, [](const ClockTriple& c) { return int(c.memoryMHz); });
    },
    [] {
        return Pick<ClockTriple>(ReadCurrentClocks, [](const ClockTriple& c) { return int(c.processorMHz); });
    },
    [] {
        return Pick<TemperatureState>(ReadGpuTemperature,
                                      [](const TemperatureState& t) { return t.current; });
    },
    [] { return Pick<UsageState>(ReadGpuUsage, [](const UsageState& u) { return int(u.gpuPercent); }); },
    [] {
        return Pick<MemoryUse>(ReadVideoMemoryUse,
                               [](const MemoryUse& m) { return KilobytesToMegabytes(int(m.usedKB)); });
    },
    [] {
        return Pick<VoltageState>(ReadVoltageState,
                                  [](const VoltageState& v) { return MicrovoltsToMillivolts(v.currentUV); });
    },
    [] { return Pick<FanState>(ReadFanState, [](const FanState& f) { return int(f.currentLevel); }); },
    [] { return Pick<FanState>(ReadFanState, [](const FanState& f) { return int(f.tachometerRpm); }); },
    [] { return Pick<PowerState>(ReadPowerState, [](const PowerState& p) { return int(p.currentUsage); }); },
    [] { return Pick<PowerState>(ReadPowerState, [](const PowerState& p) { return int(p.currentTarget); }); },
};

}  // namespace

Reading<int> ReadChannel(ReadingChannel channel) { return kReaders[static_cast<std::size_t>(channel)](); }

bool ReadsFanState(ReadingChannel channel) {
    return channel == ReadingChannel::FanLevel || channel == ReadingChannel::FanTachometer;
}
