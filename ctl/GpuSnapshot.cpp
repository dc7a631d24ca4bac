#include "ctl/GpuSnapshot.h"

#include <limits>

#include "gpu/GpuAccess.h"
#include "gpu/TuningPath.h"

namespace {

constexpr std::uint32_t kCurrentClocks = 0;
// Put into a field before a reading that may leave it alone although it succeeds.
constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();

class SnapshotReader {
public:
    explicit SnapshotReader(GpuSnapshot& snapshot) : snapshot_(snapshot) {}

    // Counts a failed reading; true when it succeeded.
    bool Succeeded(const GpuResult& result) {
        if (!result.ok()) ++snapshot_.failedReadings;
        return result.ok();
    }
    void Set(Quantity quantity, std::int64_t value) {
        snapshot_.values[static_cast<std::size_t>(quantity)] = value;
    }
    void SetUnlessUnset(Quantity quantity, std::uint32_t value) {
        if (value != kUnset) Set(quantity, value);
    }

private:
    GpuSnapshot& snapshot_;
};

std::string PciAddress(driver::PhysicalGpuHandle gpu, int index) {
    tune::PciAddress address;
    if (!ReadGpuPciAddress(gpu, address).ok()) return std::to_string(index);
    return tune::FormatPciAddress(address);
}

void ReadClocks(SnapshotReader& reader) {
    ClockTriple clocks{};
    if (reader.Succeeded(ReadClockFrequencies(g_gpuAccess, clocks, kCurrentClocks))) {
        reader.Set(Quantity::GraphicsClock, clocks.graphicsMHz);
        reader.Set(Quantity::MemoryClock, clocks.memoryMHz);
        reader.Set(Quantity::ShaderClock, clocks.processorMHz);
    }
    // The offsets as the clock window works them out: the clock settings less the reference clocks.
    PstatePair settings{};
    PstatePair reference{};
    if (reader.Succeeded(ReadPstateClocks(g_gpuAccess, settings, 0)) &&
        reader.Succeeded(ReadOffsetReferenceClocks(g_gpuAccess, reference))) {
        reader.Set(Quantity::GraphicsOffset, settings.first - reference.first);
        reader.Set(Quantity::MemoryOffset, settings.second - reference.second);
    }
}

void ReadTemperatures(SnapshotReader& reader) {
    TemperatureState temperature{};
    if (reader.Succeeded(ReadGpuTemperature(temperature)))
        reader.Set(Quantity::Temperature, temperature.current);
    ThermalPolicyState thermal{};
    if (reader.Succeeded(ReadThermalPolicy(thermal))) {
        reader.Set(Quantity::TemperatureTarget, thermal.currentTarget);
    }
}

void ReadUse(SnapshotReader& reader) {
    // Either share may be missing from a successful reading.
    UsageState usage{kUnset, kUnset};
    if (reader.Succeeded(ReadGpuUsage(usage))) {
        reader.SetUnlessUnset(Quantity::GpuUsage, usage.gpuPercent);
        reader.SetUnlessUnset(Quantity::FrameBufferUsage, usage.frameBufferPercent);
    }
    MemoryUse memory{};
    if (reader.Succeeded(ReadVideoMemoryUse(memory))) {
        reader.Set(Quantity::MemoryUsed, std::int64_t{memory.usedKB} * 1024);
        reader.Set(Quantity::MemoryFree, std::int64_t{memory.freeKB} * 1024);
    }
}

void ReadVoltage(SnapshotReader& reader) {
    VoltageState voltage{};
    // The voltage domain's own status is not reported: a current voltage of 0 means it gave none.
    if (reader.Succeeded(ReadVoltageState(voltage)) && voltage.currentUV > 0) {
        reader.Set(Quantity::Voltage, voltage.currentUV);
    }
}

void ReadFanAndPower(SnapshotReader& reader) {
    FanState fan{};
    if (reader.Succeeded(ReadFanState(fan))) {
        reader.Set(Quantity::FanLevel, fan.currentLevel);
        reader.Set(Quantity::FanSpeed, fan.tachometerRpm);
    }
    // A card with no policy status entries reports no target and no usage.
    PowerState power{0, 0, 0, kUnset, kUnset};
    if (reader.Succeeded(ReadPowerState(power))) {
        reader.SetUnlessUnset(Quantity::PowerUsage, power.currentUsage);
        reader.SetUnlessUnset(Quantity::PowerTarget, power.currentTarget);
    }
}

}  // namespace

GpuSnapshot ReadGpuSnapshot(int index) {
    g_gpuAccess.selectedGpu = index;
    const driver::PhysicalGpuHandle gpu = g_gpuAccess.gpuHandles[index];
    GpuSnapshot snapshot;
    snapshot.index = index;
    snapshot.name = ReadGpuName(gpu);
    snapshot.pciAddress = PciAddress(gpu, index);
    SnapshotReader reader(snapshot);
    ReadClocks(reader);
    ReadTemperatures(reader);
    ReadUse(reader);
    ReadVoltage(reader);
    ReadFanAndPower(reader);
    return snapshot;
}

std::vector<GpuSnapshot> ReadGpuSnapshots(std::optional<int> onlyGpu) {
    std::vector<GpuSnapshot> snapshots;
    for (int index = 0; index < g_gpuAccess.gpuCount; ++index) {
        if (!onlyGpu || *onlyGpu == index) snapshots.push_back(ReadGpuSnapshot(index));
    }
    return snapshots;
}
