#pragma once

// Our own declarations of the graphics driver's interface as the GPU access layer uses it: the
// query-interface entry, the interface ids, the status codes, the structure version words and the byte
// layouts. The simulated card implements the same declarations, so this header stays plain C++ (no Qt, no
// XML).
//
// Every structure starts with a 32-bit version word, (structure version << 16) | (size in bytes). Fields are
// 32-bit little-endian unless declared as bytes; the static_asserts pin every offset the layer or the card
// reads.

#include <cstddef>
#include <cstdint>

// The driver library's one exported entry: the function pointer for an interface id, or null when the library
// does not implement it.
extern "C" void* nvapi_QueryInterface(unsigned int id);

namespace driver {

using QueryInterfaceFunction = void* (*)(unsigned int id);
inline constexpr const char* kQueryInterfaceSymbol = "nvapi_QueryInterface";

// Opaque, pointer-sized handles filled by the driver.
struct PhysicalGpuHandleTag;
using PhysicalGpuHandle = PhysicalGpuHandleTag*;
struct DisplayHandleTag;
using DisplayHandle = DisplayHandleTag*;
static_assert(sizeof(PhysicalGpuHandle) == sizeof(void*));

inline constexpr int kMaxPhysicalGpus = 64;
inline constexpr int kShortStringLength = 64;
using ShortString = char[kShortStringLength];

// Status codes.
enum Status : int {
    kOk = 0,
    kError = -1,
    kLibraryNotFound = -2,
    kNoImplementation = -3,
    kInvalidArgument = -5,
    kIncompatibleStructVersion = -9,
    kHandleInvalidated = -10,
    kExpectedPhysicalGpuHandle = -101,
    kInvalidUserPrivilege = -137,  // the driver refuses a setting to this user
};

// Interface ids resolved through nvapi_QueryInterface.
enum InterfaceId : std::uint32_t {
    // Connection and readings.
    kIdInitialize = 0x0150E828,
    kIdGetErrorMessage = 0x6C2D048C,
    kIdEnumPhysicalGpus = 0xE5AC921F,
    kIdGetAllClockFrequencies = 0xDCB616C3,
    kIdGetPstates20 = 0x6FF81213,
    kIdGetThermalSettings = 0xE3640A56,
    kIdGetDynamicPstatesInfoEx = 0x60DED2ED,
    kIdGetDisplayDriverMemoryInfo = 0x774AA982,
    kIdGetTachReading = 0x5F608315,
    kIdGetFullName = 0xCEEE8E9F,
    kIdGetVoltageDomainsStatus = 0xC16C7E2C,
    kIdGetCoolerSettings = 0xDA141340,
    kIdGetPowerTopologyInfo = 0xA4DFD3F2,
    kIdGetPowerTopologyStatus = 0xEDCF624E,
    kIdGetPowerPoliciesInfo = 0x34206D86,
    kIdGetPowerPoliciesStatus = 0x70916171,
    kIdGetThermalPoliciesInfo = 0x0D258BB5,
    kIdGetThermalPoliciesStatus = 0xE9C425A1,
    kIdUnload = 0xD22BDD7E,
    // Control operations.
    kIdSetPstates20 = 0x0F4DAE6B,
    kIdEnableOverclockedPstates = 0xB23B70EE,
    kIdSetPowerPoliciesStatus = 0xAD95F5ED,
    kIdSetThermalPoliciesStatus = 0x34C0B13D,
    kIdSetCoolerLevels = 0x891FA0AE,
    // Card facts.
    kIdGetDisplayDriverVersion = 0xF951A4D1,
    kIdGetChipsetInfo = 0x53DABBCA,
    kIdGetVbiosVersionString = 0xA561FD7D,
    kIdGetMemoryType = 0x57F7CAAC,
    kIdGetFrameBufferWidth = 0x11104158,
    // The PCI bus a GPU sits on; the real-card bridge pairs the vendor's GPUs with the management library's
    // by it, and the command line names a GPU by it.
    kIdGetBusId = 0x1BE0B8E5,
};

constexpr std::uint32_t MakeVersion(std::uint32_t version, std::uint32_t size) {
    return (version << 16) | size;
}
constexpr std::uint32_t VersionOf(std::uint32_t word) { return word >> 16; }
constexpr std::uint32_t SizeOf(std::uint32_t word) { return word & 0xFFFF; }

// ---- Performance states 2.0 (query and set) ----

enum ClockDomain : std::uint32_t { kClockGraphics = 0, kClockMemory = 4, kClockProcessor = 7 };
enum PstateClockType : std::uint32_t { kClockTypeSingle = 0, kClockTypeRange = 1 };
inline constexpr std::uint32_t kVoltageDomainCore = 0;
inline constexpr std::uint32_t kPstateP0 = 0;

struct PstateClockEntry {
    std::uint32_t domainId;
    std::uint32_t type;  // PstateClockType
    std::uint32_t flags;
    std::int32_t freqDeltaKHz;
    std::int32_t freqDeltaMinKHz;
    std::int32_t freqDeltaMaxKHz;
    union {
        std::uint32_t singleFreqKHz;    // type single
        std::uint32_t rangeMinFreqKHz;  // type range
    };
    std::uint32_t rangeMaxFreqKHz;
    std::uint32_t rangeVoltageDomainId;
    std::uint32_t rangeMinVoltageUV;
    std::uint32_t rangeMaxVoltageUV;
};
static_assert(sizeof(PstateClockEntry) == 44);
static_assert(offsetof(PstateClockEntry, type) == 4);
static_assert(offsetof(PstateClockEntry, flags) == 8);
static_assert(offsetof(PstateClockEntry, freqDeltaKHz) == 12);
static_assert(offsetof(PstateClockEntry, freqDeltaMinKHz) == 16);
static_assert(offsetof(PstateClockEntry, freqDeltaMaxKHz) == 20);
static_assert(offsetof(PstateClockEntry, singleFreqKHz) == 24);
static_assert(offsetof(PstateClockEntry, rangeMinFreqKHz) == 24);
static_assert(offsetof(PstateClockEntry, rangeMaxFreqKHz) == 28);
static_assert(offsetof(PstateClockEntry, rangeVoltageDomainId) == 32);
static_assert(offsetof(PstateClockEntry, rangeMinVoltageUV) == 36);
static_assert(offsetof(PstateClockEntry, rangeMaxVoltageUV) == 40);

// Base-voltage and over-voltage entries share this layout.
struct PstateVoltageEntry {
    std::uint32_t domainId;
    std::uint32_t flags;
    std::uint32_t voltageUV;
    std::int32_t voltageDeltaUV;
    std::int32_t voltageDeltaMinUV;
    std::int32_t voltageDeltaMaxUV;
};
static_assert(sizeof(PstateVoltageEntry) == 24);
static_assert(offsetof(PstateVoltageEntry, flags) == 4);
static_assert(offsetof(PstateVoltageEntry, voltageUV) == 8);
static_assert(offsetof(PstateVoltageEntry, voltageDeltaUV) == 12);
static_assert(offsetof(PstateVoltageEntry, voltageDeltaMinUV) == 16);
static_assert(offsetof(PstateVoltageEntry, voltageDeltaMaxUV) == 20);

inline constexpr int kPstateClocksPerEntry = 8;
inline constexpr int kPstateBaseVoltagesPerEntry = 4;
inline constexpr int kMaxPstates = 16;
inline constexpr int kMaxOverVoltages = 4;

struct PstateEntry {
    std::uint32_t stateId;  // 0 is P0
    std::uint32_t flags;
    PstateClockEntry clocks[kPstateClocksPerEntry];
    PstateVoltageEntry baseVoltages[kPstateBaseVoltagesPerEntry];
};
static_assert(sizeof(PstateEntry) == 456);
static_assert(offsetof(PstateEntry, flags) == 4);
static_assert(offsetof(PstateEntry, clocks) == 8);
static_assert(offsetof(PstateEntry, baseVoltages) == 360);

// Sized for version 2; version 1 is the same structure cut before `numOverVoltages`.
struct PerformanceStates20 {
    std::uint32_t version;
    std::uint32_t flags;  // bit 0: editable
    std::uint32_t numPstates;
    std::uint32_t numClocks;
    std::uint32_t numBaseVoltages;
    PstateEntry pstates[kMaxPstates];
    std::uint32_t numOverVoltages;  // version 2 only
    PstateVoltageEntry overVoltages[kMaxOverVoltages];
};
static_assert(sizeof(PerformanceStates20) == 7416);
static_assert(offsetof(PerformanceStates20, flags) == 4);
static_assert(offsetof(PerformanceStates20, numPstates) == 8);
static_assert(offsetof(PerformanceStates20, numClocks) == 12);
static_assert(offsetof(PerformanceStates20, numBaseVoltages) == 16);
static_assert(offsetof(PerformanceStates20, pstates) == 20);
static_assert(offsetof(PerformanceStates20, numOverVoltages) == 7316);
static_assert(offsetof(PerformanceStates20, overVoltages) == 7320);
inline constexpr std::uint32_t kPerformanceStates20V1Size = offsetof(PerformanceStates20, numOverVoltages);
inline constexpr std::uint32_t kPerformanceStates20V2 = MakeVersion(2, sizeof(PerformanceStates20));
inline constexpr std::uint32_t kPerformanceStates20V1 = MakeVersion(1, kPerformanceStates20V1Size);
static_assert(kPerformanceStates20V2 == 0x21CF8 && kPerformanceStates20V1 == 0x11C94);

// ---- Clock frequencies ----

enum ClockFrequencyType : std::uint32_t { kClockCurrent = 0, kClockBase = 1, kClockBoost = 2 };
inline constexpr int kMaxClockDomains = 32;

struct ClockDomainEntry {
    std::uint32_t present;  // bit 0
    std::uint32_t frequencyKHz;
};

struct ClockFrequencies {
    std::uint32_t version;
    std::uint32_t clockType;  // bits 0-1: ClockFrequencyType
    ClockDomainEntry domains[kMaxClockDomains];
};
static_assert(sizeof(ClockFrequencies) == 264);
static_assert(offsetof(ClockFrequencies, clockType) == 4);
static_assert(offsetof(ClockFrequencies, domains) == 8);
static_assert(offsetof(ClockFrequencies, domains[kClockGraphics].frequencyKHz) == 12);
static_assert(offsetof(ClockFrequencies, domains[kClockMemory].frequencyKHz) == 44);
static_assert(offsetof(ClockFrequencies, domains[kClockProcessor].frequencyKHz) == 68);
inline constexpr std::uint32_t kClockFrequenciesV2 = MakeVersion(2, sizeof(ClockFrequencies));
static_assert(kClockFrequenciesV2 == 0x20108);

// ---- Thermal settings ----

inline constexpr std::uint32_t kThermalTargetGpu = 1;
inline constexpr int kMaxThermalSensors = 3;

struct ThermalSensor {
    std::uint32_t controller;
    std::int32_t defaultMinC;
    std::int32_t defaultMaxC;
    std::int32_t currentC;
    std::uint32_t target;  // 1 is the GPU
};

struct ThermalSettings {
    std::uint32_t version;
    std::uint32_t count;
    ThermalSensor sensors[kMaxThermalSensors];
};
static_assert(sizeof(ThermalSettings) == 68);
static_assert(offsetof(ThermalSettings, count) == 4);
static_assert(offsetof(ThermalSettings, sensors) == 8);
static_assert(offsetof(ThermalSensor, defaultMinC) == 4);
static_assert(offsetof(ThermalSensor, defaultMaxC) == 8);
static_assert(offsetof(ThermalSensor, currentC) == 12);
static_assert(offsetof(ThermalSensor, target) == 16);
static_assert(sizeof(ThermalSensor) == 20);
inline constexpr std::uint32_t kThermalSettingsV2 = MakeVersion(2, sizeof(ThermalSettings));
static_assert(kThermalSettingsV2 == 0x20044);
inline constexpr std::uint32_t kAllThermalSensors = 0;  // the sensor-index argument used by the layer

// ---- Dynamic performance-state utilisation ----

inline constexpr int kMaxUtilizations = 8;
inline constexpr int kUtilizationGpu = 0;
inline constexpr int kUtilizationFrameBuffer = 1;

struct UtilizationEntry {
    std::uint32_t present;  // bit 0
    std::uint32_t percent;
};

struct DynamicPstatesInfo {
    std::uint32_t version;
    std::uint32_t flags;
    UtilizationEntry utilization[kMaxUtilizations];
};
static_assert(sizeof(DynamicPstatesInfo) == 72);
static_assert(offsetof(DynamicPstatesInfo, utilization) == 8);
static_assert(offsetof(DynamicPstatesInfo, utilization[1].percent) == 20);
inline constexpr std::uint32_t kDynamicPstatesInfoV1 = MakeVersion(1, sizeof(DynamicPstatesInfo));
static_assert(kDynamicPstatesInfoV1 == 0x10048);

// ---- Display-driver memory information (version 1 is the first 20 bytes) ----

struct MemoryInfo {
    std::uint32_t version;
    std::uint32_t dedicatedKB;
    std::uint32_t availableDedicatedKB;
    std::uint32_t systemKB;
    std::uint32_t sharedSystemKB;
    std::uint32_t currentAvailableDedicatedKB;  // version 2 only
};
static_assert(sizeof(MemoryInfo) == 24);
static_assert(offsetof(MemoryInfo, dedicatedKB) == 4);
static_assert(offsetof(MemoryInfo, availableDedicatedKB) == 8);
static_assert(offsetof(MemoryInfo, currentAvailableDedicatedKB) == 20);
inline constexpr std::uint32_t kMemoryInfoV2 = MakeVersion(2, sizeof(MemoryInfo));
inline constexpr std::uint32_t kMemoryInfoV1 =
    MakeVersion(1, offsetof(MemoryInfo, currentAvailableDedicatedKB));
static_assert(kMemoryInfoV2 == 0x20018 && kMemoryInfoV1 == 0x10014);

// ---- Voltage-domains status ----

inline constexpr int kMaxVoltageDomains = 16;

struct VoltageDomainEntry {
    std::uint32_t domainId;
    std::uint32_t currentVoltageUV;
};

struct VoltageDomainsStatus {
    std::uint32_t version;
    std::uint32_t flags;
    std::uint32_t count;  // 0 before the call
    VoltageDomainEntry domains[kMaxVoltageDomains];
};
static_assert(sizeof(VoltageDomainsStatus) == 140);
static_assert(offsetof(VoltageDomainsStatus, count) == 8);
static_assert(offsetof(VoltageDomainsStatus, domains[0].currentVoltageUV) == 16);
inline constexpr std::uint32_t kVoltageDomainsStatusV1 = MakeVersion(1, sizeof(VoltageDomainsStatus));
static_assert(kVoltageDomainsStatusV1 == 0x1008C);

// ---- Cooler settings (query) and cooler levels (set) ----

inline constexpr std::uint32_t kAllCoolers = 7;  // the cooler-index argument that addresses every cooler
inline constexpr int kMaxCoolers = 20;
enum CoolerPolicy : std::uint32_t { kCoolerPolicyFixedLevel = 1, kCoolerPolicyDriverDefault = 0x20 };

// Version 3 entry. The older versions have shorter entries whose first one agrees with these offsets.
struct CoolerEntry {
    std::uint32_t type;
    std::uint32_t controller;
    std::uint32_t minLevel;
    std::uint32_t maxLevel;
    std::uint32_t reserved16[2];
    std::uint32_t currentLevel;
    std::uint32_t defaultPolicy;
    std::uint32_t reserved32[8];
};
static_assert(sizeof(CoolerEntry) == 64);
static_assert(offsetof(CoolerEntry, minLevel) == 8);
static_assert(offsetof(CoolerEntry, maxLevel) == 12);
static_assert(offsetof(CoolerEntry, currentLevel) == 24);
static_assert(offsetof(CoolerEntry, defaultPolicy) == 28);

struct CoolerSettings {
    std::uint32_t version;
    std::uint32_t count;
    CoolerEntry coolers[kMaxCoolers];
};
static_assert(sizeof(CoolerSettings) == 1288);
static_assert(offsetof(CoolerSettings, count) == 4);
static_assert(offsetof(CoolerSettings, coolers) == 8);
static_assert(offsetof(CoolerSettings, coolers[0].minLevel) == 16);
static_assert(offsetof(CoolerSettings, coolers[0].defaultPolicy) == 36);
inline constexpr std::uint32_t kCoolerSettingsV3 = MakeVersion(3, sizeof(CoolerSettings));
inline constexpr std::uint32_t kCoolerSettingsV1 = MakeVersion(1, 152);
inline constexpr std::uint32_t kCoolerSettingsV2 = MakeVersion(2, 968);
static_assert(kCoolerSettingsV3 == 0x30508 && kCoolerSettingsV1 == 0x10098 && kCoolerSettingsV2 == 0x203C8);

struct CoolerLevel {
    std::uint32_t level;   // percent
    std::uint32_t policy;  // CoolerPolicy
};

struct CoolerLevels {
    std::uint32_t version;
    CoolerLevel coolers[kMaxCoolers];
};
static_assert(sizeof(CoolerLevels) == 164);
static_assert(offsetof(CoolerLevels, coolers[0].level) == 4);
static_assert(offsetof(CoolerLevels, coolers[0].policy) == 8);
inline constexpr std::uint32_t kCoolerLevelsV1 = MakeVersion(1, sizeof(CoolerLevels));
static_assert(kCoolerLevelsV1 == 0x100A4);

// ---- Power topology ----

inline constexpr int kMaxPowerEntries = 4;

struct PowerTopologyInfo {
    std::uint32_t version;
    std::uint8_t valid;
    std::uint8_t count;
    std::uint8_t reserved[2];
    std::uint32_t channels[kMaxPowerEntries];
};
static_assert(sizeof(PowerTopologyInfo) == 24);
static_assert(offsetof(PowerTopologyInfo, valid) == 4);
static_assert(offsetof(PowerTopologyInfo, count) == 5);
static_assert(offsetof(PowerTopologyInfo, channels) == 8);
inline constexpr std::uint32_t kPowerTopologyInfoV1 = MakeVersion(1, sizeof(PowerTopologyInfo));
static_assert(kPowerTopologyInfoV1 == 0x10018);

struct PowerTopologyEntry {
    std::uint32_t channelId;
    std::uint32_t reserved4;
    std::uint32_t power;  // thousandths of a percent
    std::uint32_t reserved12;
};

struct PowerTopologyStatus {
    std::uint32_t version;
    std::uint8_t count;
    std::uint8_t reserved[3];
    PowerTopologyEntry entries[kMaxPowerEntries];
};
static_assert(sizeof(PowerTopologyStatus) == 72);
static_assert(offsetof(PowerTopologyStatus, count) == 4);
static_assert(offsetof(PowerTopologyStatus, entries) == 8);
static_assert(sizeof(PowerTopologyEntry) == 16 && offsetof(PowerTopologyEntry, power) == 8);
inline constexpr std::uint32_t kPowerTopologyStatusV1 = MakeVersion(1, sizeof(PowerTopologyStatus));
static_assert(kPowerTopologyStatusV1 == 0x10048);

// ---- Power policies ----

inline constexpr std::uint32_t kPowerPolicyBoard = 0;  // the policy id the layer sets

struct PowerPolicyInfoEntry {
    std::uint32_t policyId;
    std::uint32_t channel;  // power-topology channel of the policy
    std::uint32_t reserved8;
    std::uint32_t minPower;  // thousandths of a percent
    std::uint32_t reserved16[2];
    std::uint32_t defaultPower;
    std::uint32_t reserved28[2];
    std::uint32_t maxPower;
    std::uint32_t reserved40;
};

struct PowerPoliciesInfo {
    std::uint32_t version;
    std::uint8_t valid;
    std::uint8_t count;
    std::uint8_t reserved[2];
    PowerPolicyInfoEntry entries[kMaxPowerEntries];
};
static_assert(sizeof(PowerPolicyInfoEntry) == 44);
static_assert(offsetof(PowerPolicyInfoEntry, channel) == 4);
static_assert(offsetof(PowerPolicyInfoEntry, minPower) == 12);
static_assert(offsetof(PowerPolicyInfoEntry, defaultPower) == 24);
static_assert(offsetof(PowerPolicyInfoEntry, maxPower) == 36);
static_assert(sizeof(PowerPoliciesInfo) == 184);
static_assert(offsetof(PowerPoliciesInfo, valid) == 4);
static_assert(offsetof(PowerPoliciesInfo, count) == 5);
static_assert(offsetof(PowerPoliciesInfo, entries) == 8);
inline constexpr std::uint32_t kPowerPoliciesInfoV1 = MakeVersion(1, sizeof(PowerPoliciesInfo));
static_assert(kPowerPoliciesInfoV1 == 0x100B8);

struct PowerPolicyStatusEntry {
    std::uint32_t policyId;
    std::uint32_t flags;  // bit 0 cleared by the layer's set
    std::uint32_t power;  // thousandths of a percent
    std::uint32_t reserved12;
};

// Query and set share this layout.
struct PowerPoliciesStatus {
    std::uint32_t version;
    std::uint8_t count;
    std::uint8_t reserved[3];
    PowerPolicyStatusEntry entries[kMaxPowerEntries];
};
static_assert(sizeof(PowerPolicyStatusEntry) == 16);
static_assert(offsetof(PowerPolicyStatusEntry, flags) == 4);
static_assert(offsetof(PowerPolicyStatusEntry, power) == 8);
static_assert(sizeof(PowerPoliciesStatus) == 72);
static_assert(offsetof(PowerPoliciesStatus, count) == 4);
static_assert(offsetof(PowerPoliciesStatus, entries) == 8);
inline constexpr std::uint32_t kPowerPoliciesStatusV1 = MakeVersion(1, sizeof(PowerPoliciesStatus));
static_assert(kPowerPoliciesStatusV1 == 0x10048);

// ---- Thermal policies (temperatures in 1/256 degrees Celsius) ----

inline constexpr std::uint32_t kThermalControllerGpu = 1;
inline constexpr int kMaxThermalPolicies = 4;

struct ThermalPolicyInfoEntry {
    std::uint32_t controller;  // 1 is the GPU
    std::uint32_t reserved4;
    std::int32_t minTemp;
    std::int32_t defaultTemp;
    std::int32_t maxTemp;
    std::uint32_t reserved20;
};

struct ThermalPoliciesInfo {
    std::uint32_t version;
    std::uint8_t flags;  // bit 0: valid
    std::uint8_t count;
    std::uint8_t reserved[2];
    ThermalPolicyInfoEntry entries[kMaxThermalPolicies];
};
static_assert(sizeof(ThermalPolicyInfoEntry) == 24);
static_assert(offsetof(ThermalPolicyInfoEntry, minTemp) == 8);
static_assert(offsetof(ThermalPolicyInfoEntry, defaultTemp) == 12);
static_assert(offsetof(ThermalPolicyInfoEntry, maxTemp) == 16);
static_assert(sizeof(ThermalPoliciesInfo) == 104);
static_assert(offsetof(ThermalPoliciesInfo, flags) == 4);
static_assert(offsetof(ThermalPoliciesInfo, count) == 5);
static_assert(offsetof(ThermalPoliciesInfo, entries) == 8);
inline constexpr std::uint32_t kThermalPoliciesInfoV2 = MakeVersion(2, sizeof(ThermalPoliciesInfo));
static_assert(kThermalPoliciesInfoV2 == 0x20068);

struct ThermalPolicyStatusEntry {
    std::uint32_t controller;
    std::int32_t target;
    std::uint8_t flags;  // bit 0: the policy flag
    std::uint8_t reserved[3];
};

// Query and set share this layout.
struct ThermalPoliciesStatus {
    std::uint32_t version;
    std::uint8_t count;
    std::uint8_t reserved[3];
    ThermalPolicyStatusEntry entries[kMaxThermalPolicies];
};
static_assert(sizeof(ThermalPolicyStatusEntry) == 12);
static_assert(offsetof(ThermalPolicyStatusEntry, target) == 4);
static_assert(offsetof(ThermalPolicyStatusEntry, flags) == 8);
static_assert(sizeof(ThermalPoliciesStatus) == 56);
static_assert(offsetof(ThermalPoliciesStatus, count) == 4);
static_assert(offsetof(ThermalPoliciesStatus, entries) == 8);
inline constexpr std::uint32_t kThermalPoliciesStatusV2 = MakeVersion(2, sizeof(ThermalPoliciesStatus));
static_assert(kThermalPoliciesStatusV2 == 0x20038);

// ---- Card facts ----

struct DriverVersion {
    std::uint32_t version;
    std::uint32_t driverVersion;  // such as 33523 for 335.23
    std::uint8_t unused[132];
};
static_assert(sizeof(DriverVersion) == 140);
static_assert(offsetof(DriverVersion, driverVersion) == 4);
inline constexpr std::uint32_t kDriverVersionV1 = MakeVersion(1, sizeof(DriverVersion));
static_assert(kDriverVersionV1 == 0x1008C);

// Sized for version 4; versions 3 and 2 are the same structure cut shorter.
struct ChipsetInfo {
    std::uint32_t version;
    std::uint32_t vendorId;
    std::uint32_t deviceId;
    ShortString vendorName;
    ShortString chipsetName;
    std::uint32_t flags;
    std::uint8_t laterFields[88];  // versions 3 and 4
};
static_assert(sizeof(ChipsetInfo) == 232);
static_assert(offsetof(ChipsetInfo, vendorId) == 4);
static_assert(offsetof(ChipsetInfo, vendorName) == 12);
inline constexpr std::uint32_t kChipsetInfoV4 = MakeVersion(4, sizeof(ChipsetInfo));
inline constexpr std::uint32_t kChipsetInfoV3 = MakeVersion(3, 216);
inline constexpr std::uint32_t kChipsetInfoV2 = MakeVersion(2, 144);
static_assert(kChipsetInfoV4 == 0x400E8 && kChipsetInfoV3 == 0x300D8 && kChipsetInfoV2 == 0x20090);

// ---- Function types, one per interface id ----

using InitializeFn = int (*)();
using UnloadFn = int (*)();
using GetErrorMessageFn = int (*)(int status, char* text /* ShortString */);
using EnumPhysicalGpusFn = int (*)(PhysicalGpuHandle handles[kMaxPhysicalGpus], std::uint32_t* count);
using GetAllClockFrequenciesFn = int (*)(PhysicalGpuHandle gpu, ClockFrequencies* clocks);
using GetPstates20Fn = int (*)(PhysicalGpuHandle gpu, PerformanceStates20* states);
using SetPstates20Fn = int (*)(PhysicalGpuHandle gpu, PerformanceStates20* states);
using GetThermalSettingsFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t sensorIndex,
                                     ThermalSettings* settings);
using GetDynamicPstatesInfoExFn = int (*)(PhysicalGpuHandle gpu, DynamicPstatesInfo* info);
using GetDisplayDriverMemoryInfoFn = int (*)(DisplayHandle display, MemoryInfo* info);
using GetTachReadingFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t* rpm);
using GetFullNameFn = int (*)(PhysicalGpuHandle gpu, char* name /* ShortString */);
using GetVoltageDomainsStatusFn = int (*)(PhysicalGpuHandle gpu, VoltageDomainsStatus* status);
using GetCoolerSettingsFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t coolerIndex,
                                    CoolerSettings* settings);
using SetCoolerLevelsFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t coolerIndex, CoolerLevels* levels);
using GetPowerTopologyInfoFn = int (*)(PhysicalGpuHandle gpu, PowerTopologyInfo* info);
using GetPowerTopologyStatusFn = int (*)(PhysicalGpuHandle gpu, PowerTopologyStatus* status);
using GetPowerPoliciesInfoFn = int (*)(PhysicalGpuHandle gpu, PowerPoliciesInfo* info);
using GetPowerPoliciesStatusFn = int (*)(PhysicalGpuHandle gpu, PowerPoliciesStatus* status);
using SetPowerPoliciesStatusFn = int (*)(PhysicalGpuHandle gpu, PowerPoliciesStatus* status);
using GetThermalPoliciesInfoFn = int (*)(PhysicalGpuHandle gpu, ThermalPoliciesInfo* info);
using GetThermalPoliciesStatusFn = int (*)(PhysicalGpuHandle gpu, ThermalPoliciesStatus* status);
using SetThermalPoliciesStatusFn = int (*)(PhysicalGpuHandle gpu, ThermalPoliciesStatus* status);
using EnableOverclockedPstatesFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t enable);
using GetDisplayDriverVersionFn = int (*)(DisplayHandle display, DriverVersion* version);
using GetChipsetInfoFn = int (*)(ChipsetInfo* info);
using GetVbiosVersionStringFn = int (*)(PhysicalGpuHandle gpu, char* text /* ShortString */);
using GetMemoryTypeFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t* memoryType);
using GetFrameBufferWidthFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t* widthBits,
                                      std::uint32_t* location);
using GetBusIdFn = int (*)(PhysicalGpuHandle gpu, std::uint32_t* bus);

}  // namespace driver
