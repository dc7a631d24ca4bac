// Prints every reading of the GPU access layer for one driver library: gpu_print_readings <library>.
// Lines of readings start with "= "; the layer's own diagnostics are interleaved on the same output.

#include <cstdio>
#include <string>
#include <vector>

#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"

namespace {

void Print(const char* name, bool ok, const std::vector<long long>& values) {
    std::printf("= %s %d", name, ok ? 1 : 0);
    for (long long value : values) std::printf(" %lld", value);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gpu_print_readings <driver library>\n");
        return 2;
    }
    gpu::UseDriverLibrary(argv[1]);
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound) return 1;
    Print("gpus", g_gpuAccess.gpuCount > 0, {g_gpuAccess.gpuCount});
    std::printf("= name %s\n", ReadGpuName(g_gpuAccess.gpuHandles[0]).c_str());

    const char* clockNames[] = {"clocks-current", "clocks-base", "clocks-boost"};
    for (std::uint32_t type = 0; type < 3; ++type) {
        ClockTriple clocks{};
        bool ok = ReadClockFrequencies(g_gpuAccess, clocks, type).ok();
        Print(clockNames[type], ok, {clocks.graphicsMHz, clocks.memoryMHz, clocks.processorMHz});
    }
    for (int mode = 0; mode < 2; ++mode) {
        PstatePair pair{};
        ReadPstateClocks(g_gpuAccess, pair, mode);
        Print(mode == 0 ? "pstate-settings" : "pstate-offsets", true, {pair.first, pair.second});
    }
    TemperatureState temperature{};
    const bool read = ReadGpuTemperature(temperature).ok();
    Print("temperature", read, {temperature.current, temperature.minimum, temperature.maximum});
    UsageState usage{};
    bool ok = ReadGpuUsage(usage).ok();
    Print("usage", ok, {usage.gpuPercent, usage.frameBufferPercent});
    MemoryUse memory{};
    ok = ReadVideoMemoryUse(memory).ok();
    Print("memory-kb", ok, {memory.usedKB, memory.freeKB, memory.availableKB});
    VoltageState voltage{};
    ok = ReadVoltageState(voltage).ok();
    Print("voltage-uv", ok, {voltage.baseUV, voltage.lowUV, voltage.highUV, voltage.currentUV});
    VoltageRanges ranges{};
    ok = ReadVoltageRanges(ranges).ok();
    Print("voltage-ranges-uv", ok,
          {ranges.minimumUV, ranges.maximumUV, ranges.baseUV, ranges.minimumDeltaMagnitudeUV,
           ranges.currentUV});
    OverVoltageRange over{};
    ok = ReadOverVoltageRange(over).ok();
    Print("over-voltage-uv", ok, {over.minimumDeltaUV, over.maximumDeltaUV, over.currentDeltaUV});
    FanState fan{};
    ok = ReadFanState(fan).ok();
    Print("fan", ok, {fan.minimumLevel, fan.maximumLevel, fan.currentLevel, fan.tachometerRpm});
    PowerState power{};
    ok = ReadPowerState(power).ok();
    Print("power", ok,
          {power.minimum, power.maximum, power.defaultTarget, power.currentTarget, power.currentUsage});
    ThermalPolicyState thermal{};
    ReadThermalPolicy(thermal);
    Print("thermal-policy", true,
          {thermal.minimum, thermal.defaultTarget, thermal.maximum, thermal.currentTarget, thermal.flag});
    ReleaseGpuAccess();
    return 0;
}
