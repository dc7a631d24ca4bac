#pragma once

// Our own declarations of the parts of the vendor's management library (libnvidia-ml.so.1) that the bridge
// uses, written from its public reference: return codes, enumerations, structures and the C function types,
// each resolved by name with dlsym. The test double of the library implements these same declarations.
//
// One detail could not be confirmed from the reference: the version word of the versioned structures. It is
// taken here as the structure's size with the structure version in the top byte; the bridge and the test
// double agree on it.

#include <cstddef>
#include <cstdint>

namespace nvml {

struct DeviceTag;
using Device = DeviceTag*;

enum Return : int {
    kSuccess = 0,
    kErrorUninitialized = 1,
    kErrorInvalidArgument = 2,
    kErrorNotSupported = 3,
    kErrorNoPermission = 4,
    kErrorNotFound = 6,
    kErrorInsufficientSize = 7,
    kErrorFunctionNotFound = 13,
    kErrorUnknown = 999,
};

enum ClockType : unsigned { kClockGraphics = 0, kClockSm = 1, kClockMem = 2, kClockVideo = 3 };
enum ClockId : unsigned {
    kClockIdCurrent = 0,
    kClockIdAppClockTarget = 1,
    kClockIdAppClockDefault = 2,
    kClockIdCustomerBoostMax = 3,
};
enum TemperatureSensor : unsigned { kTemperatureGpu = 0 };
enum TemperatureThreshold : unsigned {
    kThresholdAcousticMin = 4,
    kThresholdAcousticCurrent = 5,
    kThresholdAcousticMax = 6,
};
enum FanControlPolicy : unsigned { kFanPolicyTemperatureContinuousSw = 0, kFanPolicyManual = 1 };
inline constexpr unsigned kPstate0 = 0;

inline constexpr unsigned kStringBufferSize = 96;  // names, VBIOS and driver versions fit in this

struct PciInfo {
    char busIdLegacy[16];
    unsigned domain;
    unsigned bus;
    unsigned device;
    unsigned pciDeviceId;
    unsigned pciSubSystemId;
    char busId[32];
};
static_assert(sizeof(PciInfo) == 68);
static_assert(offsetof(PciInfo, bus) == 20);

struct Memory {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};
static_assert(sizeof(Memory) == 24);

struct Utilization {
    unsigned gpu;
    unsigned memory;
};

constexpr unsigned StructVersion(unsigned size, unsigned version) { return size | (version << 24); }

struct ClockOffset {
    unsigned version;
    unsigned type;    // ClockType
    unsigned pstate;  // 0 is P0
    int clockOffsetMHz;
    int minClockOffsetMHz;
    int maxClockOffsetMHz;
};
static_assert(sizeof(ClockOffset) == 24);
inline constexpr unsigned kClockOffsetV1 = StructVersion(sizeof(ClockOffset), 1);

struct FanSpeedInfo {
    unsigned version;
    unsigned fan;
    unsigned speed;  // RPM
};
inline constexpr unsigned kFanSpeedInfoV1 = StructVersion(sizeof(FanSpeedInfo), 1);

// ---- Function types, with the symbol each is resolved by ----

using InitFn = Return (*)();
using ShutdownFn = Return (*)();
using DeviceGetCountFn = Return (*)(unsigned* count);
using DeviceGetHandleByIndexFn = Return (*)(unsigned index, Device* device);
using DeviceGetPciInfoFn = Return (*)(Device device, PciInfo* pci);
using DeviceGetTextFn = Return (*)(Device device, char* text, unsigned length);  // name, VBIOS version
using SystemGetDriverVersionFn = Return (*)(char* text, unsigned length);
using DeviceGetMemoryInfoFn = Return (*)(Device device, Memory* memory);
using DeviceGetUnsignedFn = Return (*)(Device device, unsigned* value);  // bus width, fan count, power ...
using DeviceGetMinMaxFn = Return (*)(Device device, unsigned* minimum, unsigned* maximum);
using DeviceGetClockInfoFn = Return (*)(Device device, ClockType type, unsigned* mhz);
using DeviceGetClockFn = Return (*)(Device device, ClockType type, ClockId id, unsigned* mhz);
using DeviceGetUtilizationRatesFn = Return (*)(Device device, Utilization* utilization);
using DeviceGetTemperatureFn = Return (*)(Device device, TemperatureSensor sensor, unsigned* celsius);
using DeviceGetTemperatureThresholdFn = Return (*)(Device device, TemperatureThreshold threshold,
                                                   unsigned* celsius);
using DeviceSetTemperatureThresholdFn = Return (*)(Device device, TemperatureThreshold threshold,
                                                   int* celsius);
using DeviceSetUnsignedFn = Return (*)(Device device, unsigned value);  // power limit in milliwatts
using DeviceGetFanSpeedFn = Return (*)(Device device, unsigned fan, unsigned* percent);
using DeviceSetFanSpeedFn = Return (*)(Device device, unsigned fan, unsigned percent);
using DeviceSetDefaultFanSpeedFn = Return (*)(Device device, unsigned fan);
using DeviceSetFanControlPolicyFn = Return (*)(Device device, unsigned fan, unsigned policy);
using DeviceGetFanSpeedRpmFn = Return (*)(Device device, FanSpeedInfo* info);
using DeviceClockOffsetsFn = Return (*)(Device device, ClockOffset* offset);  // get and set
using DeviceGetVfOffsetFn = Return (*)(Device device, int* offsetMHz);
using DeviceSetVfOffsetFn = Return (*)(Device device, int offsetMHz);
using DeviceGetMinMaxVfOffsetFn = Return (*)(Device device, int* minimumMHz, int* maximumMHz);

}  // namespace nvml
