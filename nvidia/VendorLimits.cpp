#include "nvidia/VendorLimits.h"

#include <algorithm>

namespace bridge::vendor_limits {

namespace {

using namespace driver;

template <typename Number>
bool Within(Number value, Number minimum, Number maximum) {
    return value >= minimum && value <= maximum;
}

// The vendor's table, newest version first, as the GPU layer reads it.
int ReadTable(const VendorLibrary& vendor, PhysicalGpuHandle gpu, PerformanceStates20& table) {
    auto get = vendor.Function<GetPstates20Fn>(kIdGetPstates20);
    if (get == nullptr) return kNoImplementation;
    table = {};
    table.version = kPerformanceStates20V2;
    int status = get(gpu, &table);
    if (status == kIncompatibleStructVersion) {
        table = {};
        table.version = kPerformanceStates20V1;
        status = get(gpu, &table);
    }
    return status;
}

const PstateEntry* FindState(const PerformanceStates20& table, std::uint32_t stateId) {
    for (std::uint32_t s = 0; s < table.numPstates && s < kMaxPstates; ++s) {
        if (table.pstates[s].stateId == stateId) return &table.pstates[s];
    }
    return nullptr;
}

bool ClockAllowed(const PerformanceStates20& table, const PstateEntry* reported,
                  const PstateClockEntry& wanted) {
    for (std::uint32_t c = 0; reported != nullptr && c < table.numClocks && c < kPstateClocksPerEntry; ++c) {
        const PstateClockEntry& range = reported->clocks[c];
        if (range.domainId == wanted.domainId) {
            return Within(wanted.freqDeltaKHz, range.freqDeltaMinKHz, range.freqDeltaMaxKHz);
        }
    }
    return false;
}

bool VoltageAllowed(const PstateVoltageEntry* reported, std::uint32_t count,
                    const PstateVoltageEntry& wanted) {
    for (std::uint32_t v = 0; v < count; ++v) {
        if (reported[v].domainId == wanted.domainId) {
            return Within(wanted.voltageDeltaUV, reported[v].voltageDeltaMinUV,
                          reported[v].voltageDeltaMaxUV);
        }
    }
    return false;
}

}  // namespace

int CheckPstates(const VendorLibrary& vendor, PhysicalGpuHandle gpu, const PerformanceStates20* states) {
    if (states == nullptr) return kInvalidArgument;
    bool version2 = states->version == kPerformanceStates20V2;
    if (states->numPstates > kMaxPstates || states->numClocks > kPstateClocksPerEntry ||
        states->numBaseVoltages > kPstateBaseVoltagesPerEntry ||
        (version2 && states->numOverVoltages > kMaxOverVoltages)) {
        return kInvalidArgument;
    }
    PerformanceStates20 table;
    if (int status = ReadTable(vendor, gpu, table); status != kOk) return status;
    bool tableVersion2 = table.version == kPerformanceStates20V2;
    for (std::uint32_t s = 0; s < states->numPstates; ++s) {
        const PstateEntry& wanted = states->pstates[s];
        const PstateEntry* reported = FindState(table, wanted.stateId);
        for (std::uint32_t c = 0; c < states->numClocks; ++c) {
            if (!ClockAllowed(table, reported, wanted.clocks[c])) return kInvalidArgument;
        }
        std::uint32_t baseCount =
            reported == nullptr ? 0
                                : std::min<std::uint32_t>(table.numBaseVoltages, kPstateBaseVoltagesPerEntry);
        for (std::uint32_t v = 0; v < states->numBaseVoltages; ++v) {
            if (!VoltageAllowed(reported->baseVoltages, baseCount, wanted.baseVoltages[v]))
                return kInvalidArgument;
        }
    }
    std::uint32_t overCount =
        tableVersion2 ? std::min<std::uint32_t>(table.numOverVoltages, kMaxOverVoltages) : 0;
    for (std::uint32_t v = 0; version2 && v < states->numOverVoltages; ++v) {
        if (!VoltageAllowed(table.overVoltages, overCount, states->overVoltages[v])) return kInvalidArgument;
    }
    return kOk;
}

int CheckPowerPolicies(const VendorLibrary& vendor, PhysicalGpuHandle gpu,
                       const PowerPoliciesStatus* status) {
    if (status == nullptr) return kInvalidArgument;
    if (status->count > kMaxPowerEntries) return kInvalidArgument;
    auto get = vendor.Function<GetPowerPoliciesInfoFn>(kIdGetPowerPoliciesInfo);
    if (get == nullptr) return kNoImplementation;
    PowerPoliciesInfo info{};
    info.version = kPowerPoliciesInfoV1;
    if (int result = get(gpu, &info); result != kOk) return result;
    if (info.valid == 0) return kInvalidArgument;
    for (int i = 0; i < status->count; ++i) {
        const PowerPolicyStatusEntry& wanted = status->entries[i];
        bool allowed = false;
        for (int e = 0; e < info.count && e < kMaxPowerEntries; ++e) {
            const PowerPolicyInfoEntry& range = info.entries[e];
            if (range.policyId == wanted.policyId) {
                allowed = Within(wanted.power, range.minPower, range.maxPower);
                break;
            }
        }
        if (!allowed) return kInvalidArgument;
    }
    return kOk;
}

}  // namespace bridge::vendor_limits
