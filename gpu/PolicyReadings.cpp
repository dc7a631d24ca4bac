#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

namespace {

int QueryPowerTopology(PhysicalGpuHandle gpu, PowerTopologyInfo& info) {
    info = {};
    info.version = kPowerTopologyInfoV1;
    return gpu::CallDriver<GetPowerTopologyInfoFn>(kIdGetPowerTopologyInfo, gpu, &info);
}

int QueryPowerTopologyStatus(PhysicalGpuHandle gpu, const PowerTopologyInfo& info,
                             PowerTopologyStatus& status) {
    return gpu::QueryEntryStatus<GetPowerTopologyStatusFn>(
        kIdGetPowerTopologyStatus, gpu, status, kPowerTopologyStatusV1,
        gpu::BoundedCount(info.count, kMaxPowerEntries),
        [&](PowerTopologyEntry& entry, unsigned i) { entry.channelId = info.channels[i]; });
}

int QueryPowerPoliciesStatus(PhysicalGpuHandle gpu, const PowerPoliciesInfo& info,
                             PowerPoliciesStatus& status) {
    return gpu::QueryEntryStatus<GetPowerPoliciesStatusFn>(
        kIdGetPowerPoliciesStatus, gpu, status, kPowerPoliciesStatusV1,
        gpu::BoundedCount(info.count, kMaxPowerEntries),
        [&](PowerPolicyStatusEntry& entry, unsigned i) { entry.policyId = info.entries[i].policyId; });
}

// The last entry of a policy table the driver answered `status` for; a failed query or a table marked not
// valid writes why there is none and fails.
template <typename Entry>
GpuResult LastPolicy(int status, bool valid, const Entry* entries, unsigned count, const Entry*& last) {
    last = nullptr;
    if (status != kOk) return gpu::ReportApiFailure(status);
    if (!valid) {
        gpu::Diagnostic("  ... not available!\n");
        return {kError};
    }
    if (count > 0) last = &entries[count - 1];
    return {};
}

const PowerTopologyEntry* TopologyEntryOfChannel(const PowerTopologyStatus& topology, std::uint32_t channel) {
    for (unsigned i = 0; i < gpu::BoundedCount(topology.count, kMaxPowerEntries); ++i) {
        if (topology.entries[i].channelId == channel) return &topology.entries[i];
    }
    return nullptr;
}

}  // namespace

GpuResult ReadPowerState(PowerState& power) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    gpu::Diagnostic("Power topology info:\n");
    PowerTopologyInfo topologyInfo;
    int status = QueryPowerTopology(gpu, topologyInfo);
    if (status != kOk) return {status};
    if (topologyInfo.valid == 0) return {kError};

    gpu::Diagnostic("Power topology status:\n");
    PowerTopologyStatus topology;
    status = QueryPowerTopologyStatus(gpu, topologyInfo, topology);
    if (status != kOk) return {status};

    gpu::Diagnostic("Power policy info:\n");
    PowerPoliciesInfo policies;
    status = gpu::QueryPowerPoliciesInfo(gpu, policies);
    const PowerPolicyInfoEntry* last = nullptr;
    const GpuResult info = LastPolicy(status, policies.valid != 0, policies.entries,
                                      gpu::BoundedCount(policies.count, kMaxPowerEntries), last);
    if (!info) return info;
    if (last != nullptr) {
        power.minimum = last->minPower / 1000;
        power.maximum = last->maxPower / 1000;
        power.defaultTarget = last->defaultPower / 1000;
    }

    PowerPoliciesStatus policyStatus;
    status = QueryPowerPoliciesStatus(gpu, policies, policyStatus);
    if (status != kOk) return gpu::ReportApiFailure(status);
    for (unsigned i = 0; i < gpu::BoundedCount(policyStatus.count, kMaxPowerEntries); ++i) {
        power.currentTarget = policyStatus.entries[i].power / 1000;
        if (const PowerTopologyEntry* use = TopologyEntryOfChannel(topology, policies.entries[i].channel)) {
            power.currentUsage = use->power / 1000;
        }
    }
    return {};
}

GpuResult ReadThermalPolicy(ThermalPolicyState& thermal) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    gpu::Diagnostic("Thermal policy info:\n");
    ThermalPoliciesInfo info;
    int status = gpu::QueryThermalPoliciesInfo(gpu, info);
    const ThermalPolicyInfoEntry* last = nullptr;
    const GpuResult read = LastPolicy(status, (info.flags & 1) != 0, info.entries,
                                      gpu::BoundedCount(info.count, kMaxThermalPolicies), last);
    if (!read) return read;
    if (last != nullptr) {
        thermal = {last->minTemp / 256, last->defaultTemp / 256, last->maxTemp / 256, thermal.currentTarget,
                   thermal.flag};
    }

    gpu::Diagnostic("Thermal policy status:\n");
    ThermalPoliciesStatus policyStatus;
    status = gpu::QueryThermalPoliciesStatus(gpu, info, policyStatus);
    if (status != kOk) return gpu::ReportApiFailure(status);
    unsigned statusCount = gpu::BoundedCount(policyStatus.count, kMaxThermalPolicies);
    if (statusCount > 0) {
        const ThermalPolicyStatusEntry& last = policyStatus.entries[statusCount - 1];
        thermal.currentTarget = last.target / 256;
        thermal.flag = last.flags & 1;
    }
    return {};
}
