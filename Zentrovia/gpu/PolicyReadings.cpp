#include "Zentrovia/gpu/Diagnostics.h"
#include "Zentrovia/gpu/DriverQueries.h"
#include "Zentrovia/gpu/GpuAccess.h"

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
    if (status != kOk) return gpu::ReportApiFailure(status);
    if (policies.valid == 0) {
        gpu::Diagnostic("  ... not available!\n");
        return {kError};
    }
    unsigned policyCount = gpu::BoundedCount(policies.count, kMaxPowerEntries);
    if (policyCount > 0) {
        const PowerPolicyInfoEntry& last = policies.entries[policyCount - 1];
        power.minimum = last.minPower / 1000;
        power.maximum = last.maxPower / 1000;
        power.defaultTarget = last.defaultPower / 1000;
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
    if (status != kOk) return gpu::ReportApiFailure(status);
    if ((info.flags & 1) == 0) {
        gpu::Diagnostic("  ... not available!\n");
        return {kError};
    }
    unsigned count = gpu::BoundedCount(info.count, kMaxThermalPolicies);
    if (count > 0) {
        const ThermalPolicyInfoEntry& last = info.entries[count - 1];
        thermal.minimum = last.minTemp / 256;
        thermal.defaultTarget = last.defaultTemp / 256;
        thermal.maximum = last.maxTemp / 256;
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
