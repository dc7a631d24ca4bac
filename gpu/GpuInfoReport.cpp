#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

namespace {

constexpr const char* kUnknown = "Unknown";

struct MemoryType {
    const char* text;
    std::int32_t transfersPerClock;
};

// By the driver's memory-type number.
constexpr MemoryType kMemoryTypes[] = {
    {"Unknown", 2}, {"SDRAM", 1}, {"DDR1", 2}, {"DDR2", 2},  {"GDDR2", 2},
    {"GDDR3", 2},   {"GDDR4", 4}, {"DDR3", 2}, {"GDDR5", 4}, {"LPDDR2", 2},
};

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

std::string Megahertz(std::int32_t mhz) { return Format("%dMHz", mhz); }

// Transfers per clock x clock in MHz x bus width in bits, as the 32-bit unsigned product the page has
// always shown, in megabits per second; then GB/s.
std::string Bandwidth(std::int32_t transfersPerClock, std::int32_t memoryMHz, std::uint32_t busWidthBits) {
    std::uint32_t product =
        static_cast<std::uint32_t>(transfersPerClock) * static_cast<std::uint32_t>(memoryMHz) * busWidthBits;
    return Format("%.1fGB/s", product * 0.125 / 1000);
}

int QueryFrameBufferWidth(PhysicalGpuHandle gpu, std::uint32_t& widthBits) {
    std::uint32_t location = 0;
    return gpu::CallDriver<GetFrameBufferWidthFn>(kIdGetFrameBufferWidth, gpu, &widthBits, &location);
}

std::string ShortStringFact(std::uint32_t id, PhysicalGpuHandle gpu) {
    std::string text;
    return gpu::ReadShortString(id, gpu, text) ? text : kUnknown;
}

// The memory information addresses the default display.
std::string VideoMemorySize() {
    MemoryInfo info{};
    info.version = kMemoryInfoV2;
    int status =
        gpu::CallDriver<GetDisplayDriverMemoryInfoFn>(kIdGetDisplayDriverMemoryInfo, DisplayHandle{}, &info);
    if (status == kIncompatibleStructVersion) {
        info = {};
        info.version = kMemoryInfoV1;
        status = gpu::CallDriver<GetDisplayDriverMemoryInfoFn>(kIdGetDisplayDriverMemoryInfo, DisplayHandle{},
                                                               &info);
    }
    return status == kOk ? Format("%dMB", static_cast<int>(info.dedicatedKB >> 10)) : kUnknown;
}

// Sets the record's transfers per clock for a known type; an unknown number leaves it as it was.
std::string MemoryTypeFact(GpuAccess& record, PhysicalGpuHandle gpu) {
    std::uint32_t type = 0;  // a failed query reads as 0
    gpu::CallDriver<GetMemoryTypeFn>(kIdGetMemoryType, gpu, &type);
    if (type >= std::size(kMemoryTypes)) return kUnknown;
    record.memoryRateFactor = kMemoryTypes[type].transfersPerClock;
    return kMemoryTypes[type].text;
}

std::string BaseClockFact(const GpuAccess& record) {
    ClockTriple base{};
    if (ReadClockFrequencies(record, base, kClockBase))
        return Megahertz(static_cast<std::int32_t>(base.graphicsMHz));
    PstatePair offsets{};
    ReadPstateClocks(record, offsets, 1);
    return Megahertz(offsets.first);
}

// "335.23" for 33523; a number of one digit gets the point in front (".5").
std::string DriverVersionFact() {
    DriverVersion version{};
    version.version = kDriverVersionV1;
    if (gpu::CallDriver<GetDisplayDriverVersionFn>(kIdGetDisplayDriverVersion, DisplayHandle{}, &version) !=
        kOk) {
        return kUnknown;
    }
    std::string digits = Format("%d", static_cast<int>(version.driverVersion));
    std::size_t point = digits.size() < 2 ? 0 : digits.size() - 2;
    return digits.insert(point, ".");
}

std::string ChipsetFact() {
    ChipsetInfo info;
    int status = kIncompatibleStructVersion;
    for (std::uint32_t version : {kChipsetInfoV4, kChipsetInfoV3, kChipsetInfoV2}) {
        info = {};
        info.version = version;
        status = gpu::CallDriver<GetChipsetInfoFn>(kIdGetChipsetInfo, &info);
        if (status != kIncompatibleStructVersion) break;
    }
    if (status != kOk) return kUnknown;
    std::string vendor(info.vendorName, strnlen(info.vendorName, sizeof(info.vendorName)));
    return vendor + Format("   %X", info.vendorId);
}

}  // namespace

void GatherGpuInfo(GpuAccess& record, std::vector<std::string>& facts) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu(record);
    facts.push_back(ShortStringFact(kIdGetFullName, gpu));
    facts.push_back("");
    facts.push_back(VideoMemorySize());
    facts.push_back(MemoryTypeFact(record, gpu));

    PstatePair clocks{};
    ReadPstateClocks(record, clocks, 0);
    facts.push_back(Megahertz(clocks.first));
    facts.push_back(BaseClockFact(record));
    facts.push_back(DriverVersionFact());
    facts.push_back(ChipsetFact());
    facts.push_back("");

    std::uint32_t busWidth = 0;
    facts.push_back(QueryFrameBufferWidth(gpu, busWidth) == kOk ? Format("%dBit", static_cast<int>(busWidth))
                                                                : kUnknown);
    facts.push_back(Bandwidth(record.memoryRateFactor, clocks.second, busWidth));
    facts.push_back(Megahertz(clocks.second));

    // Read over the clocks, so a failed read or a table of one clock shows the base memory clock.
    ReadPstateClocks(record, clocks, 1);
    facts.push_back(Megahertz(clocks.second));
    facts.push_back(ShortStringFact(kIdGetVbiosVersionString, gpu));
}

void RefreshGpuInfo(std::vector<std::string>& facts) {
    std::uint32_t busWidth = 0;
    QueryFrameBufferWidth(gpu::SelectedGpu(), busWidth);
    PstatePair clocks{};
    ReadPstateClocks(g_gpuAccess, clocks, 0);
    facts.push_back(Megahertz(clocks.first));
    facts.push_back(Megahertz(clocks.second));
    facts.push_back(Bandwidth(g_gpuAccess.memoryRateFactor, clocks.second, busWidth));
}
