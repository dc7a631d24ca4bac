#pragma once

// The program's one gateway to the graphics driver: a record of the enumerated GPUs and free functions over
// it. Every operation returns a GpuResult; readings fill caller-supplied output records (zero-filled by the
// caller) and leave them as they were when they fail. Nothing is shown to the user here: the callers decide
// from the result. Diagnostic lines go to standard output (see Diagnostics.h).

#include <cstdint>
#include <string>
#include <vector>

#include "gpu/DriverInterface.h"
#include "gpu/GpuResult.h"

struct GpuAccess {
    std::int32_t gpuCount = 0;
    driver::PhysicalGpuHandle gpuHandles[driver::kMaxPhysicalGpus] = {};
    std::int32_t selectedGpu = 0;       // every operation addresses this GPU
    std::int32_t memoryRateFactor = 0;  // transfers per memory clock, set by GatherGpuInfo
};

// The one record of the process. Operations without a record argument address its selected GPU.
extern GpuAccess g_gpuAccess;

// ---- Output records (all fields 32-bit) ----

struct ClockTriple {
    std::uint32_t graphicsMHz;
    std::uint32_t memoryMHz;
    std::uint32_t processorMHz;
};

// Mode 0: {graphics clock setting, memory clock}; mode 1: {largest graphics offset, largest memory offset}.
struct PstatePair {
    std::int32_t first;
    std::int32_t second;
};

struct TemperatureState {
    std::int32_t current;
    std::int32_t minimum;
    std::int32_t maximum;
};

struct UsageState {
    std::uint32_t gpuPercent;
    std::uint32_t frameBufferPercent;
};

struct MemoryUse {
    std::uint32_t usedKB;
    std::uint32_t freeKB;
    std::uint32_t availableKB;
};

struct VoltageState {
    std::int32_t baseUV;
    std::int32_t lowUV;
    std::int32_t highUV;
    std::int32_t currentUV;
};

struct VoltageRanges {
    std::int32_t minimumUV;
    std::int32_t maximumUV;
    std::int32_t baseUV;
    std::int32_t minimumDeltaMagnitudeUV;
    std::int32_t currentUV;
};

struct OverVoltageRange {
    std::int32_t minimumDeltaUV;
    std::int32_t maximumDeltaUV;
    std::int32_t currentDeltaUV;
};

struct FanState {
    std::uint32_t minimumLevel;  // percent
    std::uint32_t maximumLevel;
    std::uint32_t currentLevel;
    std::uint32_t tachometerRpm;
};

// Percent of the board's rated power.
struct PowerState {
    std::uint32_t minimum;
    std::uint32_t maximum;
    std::uint32_t defaultTarget;
    std::uint32_t currentTarget;
    std::uint32_t currentUsage;
};

// Degrees Celsius; flag is 0 or 1.
struct ThermalPolicyState {
    std::int32_t minimum;
    std::int32_t defaultTarget;
    std::int32_t maximum;
    std::int32_t currentTarget;
    std::int32_t flag;
};

struct LinkedTargets {
    float powerPercent;
    float temperatureC;
};

// ---- Connection ----

// Loads the driver library, initialises the driver and enumerates the GPUs into `record`. kLibraryNotFound
// when no driver library loads (or the driver says so): the program cannot run. Any other failure to
// initialise is written as a diagnostic and returned; the program carries on with what enumerated.
GpuResult InitGpuAccess(GpuAccess& record);
void ReleaseGpuAccess();

// ---- Readings ----

GpuResult ReadClockFrequencies(const GpuAccess& record, ClockTriple& clocks, std::uint32_t clockType);
GpuResult ReadPstateClocks(const GpuAccess& record, PstatePair& pair, int mode);
// The base clocks (those of ReadClockFrequencies with clock type 1) in the units of ReadPstateClocks mode 0:
// graphics truncated, memory rounded to whole MHz. A clock of mode 0 minus its reference is the card's
// current offset again, so applying an unmoved slider changes nothing even where the base memory clock
// ends in 500 kHz.
GpuResult ReadOffsetReferenceClocks(const GpuAccess& record, PstatePair& base);
// Enumerates the GPUs afresh first. kError when no sensor targets the GPU.
GpuResult ReadGpuTemperature(TemperatureState& temperature);
GpuResult ReadGpuUsage(UsageState& usage);
GpuResult ReadVideoMemoryUse(MemoryUse& memory);
GpuResult ReadVoltageState(VoltageState& voltage);
GpuResult ReadVoltageRanges(VoltageRanges& ranges);
GpuResult ReadOverVoltageRange(OverVoltageRange& range);
// The tachometer is read first and kept even when the cooler settings then fail. A failure's code tells
// the caller which message the user gets (Zentrovia/fan/FanReadAlert.h shows it once per failure episode).
GpuResult ReadFanState(FanState& fan);
// The limits are kept when the policy status read after them fails.
GpuResult ReadPowerState(PowerState& power);
GpuResult ReadThermalPolicy(ThermalPolicyState& thermal);
// The GPU's full name (UTF-8); empty on failure.
std::string ReadGpuName(driver::PhysicalGpuHandle gpu);

// ---- Control operations (selected GPU of g_gpuAccess) ----

GpuResult SetGpuClockOffset(std::int32_t offsetMHz);
GpuResult SetMemoryClockOffset(std::int32_t offsetMHz);
GpuResult SetBaseVoltageDelta(std::int32_t deltaUV);
GpuResult SetOverVoltageDelta(std::int32_t deltaUV);
GpuResult SetPowerTarget(std::uint32_t percent);
GpuResult SetTemperatureTarget(float celsius, bool flag);
GpuResult ClearTemperatureFlag();
// A level in percent, or -1 for the cooler's own default.
GpuResult SetFanLevel(int level);
GpuResult RestoreFanDefault();
// The result of the power part; every step runs even when an earlier one fails.
GpuResult ResetToDefaults();
GpuResult PowerToTemperature(float percent, LinkedTargets& linked);
GpuResult TemperatureToPower(float celsius, float currentPercent, LinkedTargets& linked);

// ---- Card facts (UTF-8 display strings, appended in a fixed order) ----

inline constexpr int kGpuInfoFactCount = 14;
inline constexpr int kGpuInfoRefreshCount = 3;

void GatherGpuInfo(GpuAccess& record, std::vector<std::string>& facts);
void RefreshGpuInfo(std::vector<std::string>& facts);
