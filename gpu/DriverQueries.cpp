#include "gpu/DriverQueries.h"

#include <cstring>

#include "gpu/Diagnostics.h"
#include "gpu/TuningPath.h"

namespace gpu {

using namespace driver;

PhysicalGpuHandle SelectedGpu(const GpuAccess& record) {
    if (record.selectedGpu < 0 || record.selectedGpu >= kMaxPhysicalGpus) return nullptr;
    return record.gpuHandles[record.selectedGpu];
}

PhysicalGpuHandle SelectedGpu() { return SelectedGpu(g_gpuAccess); }

std::string DriverErrorText(int status) {
    ShortString text = {};
    CallDriver<GetErrorMessageFn>(kIdGetErrorMessage, status, text);
    return std::string(text, strnlen(text, sizeof(text)));
}

bool ReadShortString(std::uint32_t id, PhysicalGpuHandle gpu, std::string& text) {
    ShortString buffer = {};
    // The name and the BIOS version calls share this signature.
    if (CallDriver<GetFullNameFn>(id, gpu, buffer) != kOk) return false;
    // The driver's ANSI text is taken as the locale's UTF-8.
    text.assign(buffer, strnlen(buffer, sizeof(buffer)));
    return true;
}

int QueryPerformanceStates(PhysicalGpuHandle gpu, PerformanceStates20& states) {
    states = {};
    states.version = kPerformanceStates20V2;
    int status = CallDriver<GetPstates20Fn>(kIdGetPstates20, gpu, &states);
    if (status != kIncompatibleStructVersion) return status;
    states = {};
    states.version = kPerformanceStates20V1;
    return CallDriver<GetPstates20Fn>(kIdGetPstates20, gpu, &states);
}

int QueryPowerPoliciesInfo(PhysicalGpuHandle gpu, PowerPoliciesInfo& info) {
    info = {};
    info.version = kPowerPoliciesInfoV1;
    return CallDriver<GetPowerPoliciesInfoFn>(kIdGetPowerPoliciesInfo, gpu, &info);
}

int QueryThermalPoliciesInfo(PhysicalGpuHandle gpu, ThermalPoliciesInfo& info) {
    info = {};
    info.version = kThermalPoliciesInfoV2;
    return CallDriver<GetThermalPoliciesInfoFn>(kIdGetThermalPoliciesInfo, gpu, &info);
}

int QueryThermalPoliciesStatus(PhysicalGpuHandle gpu, const ThermalPoliciesInfo& info,
                               ThermalPoliciesStatus& status) {
    return QueryEntryStatus<GetThermalPoliciesStatusFn>(
        kIdGetThermalPoliciesStatus, gpu, status, kThermalPoliciesStatusV2,
        BoundedCount(info.count, kMaxThermalPolicies),
        [&](ThermalPolicyStatusEntry& entry, unsigned i) { entry.controller = info.entries[i].controller; });
}

int QueryCoolerSettings(PhysicalGpuHandle gpu, CoolerSettings& settings, std::uint32_t version) {
    settings = {};
    settings.version = version;
    return CallDriver<GetCoolerSettingsFn>(kIdGetCoolerSettings, gpu, kAllCoolers, &settings);
}

int SendPowerTarget(PhysicalGpuHandle gpu, std::uint32_t power) {
    PowerPoliciesStatus status{};
    status.version = kPowerPoliciesStatusV1;
    status.count = 1;
    status.entries[0].policyId = kPowerPolicyBoard;
    status.entries[0].flags = 0;
    status.entries[0].power = power;
    return NoteSetStatus(CallDriver<SetPowerPoliciesStatusFn>(kIdSetPowerPoliciesStatus, gpu, &status));
}

const PowerPolicyInfoEntry* BoardPowerPolicy(const PowerPoliciesInfo& info) {
    for (unsigned i = 0; i < BoundedCount(info.count, kMaxPowerEntries); ++i) {
        if (info.entries[i].policyId == kPowerPolicyBoard) return &info.entries[i];
    }
    return nullptr;
}

const ThermalPolicyInfoEntry* GpuThermalPolicy(const ThermalPoliciesInfo& info) {
    for (unsigned i = 0; i < BoundedCount(info.count, kMaxThermalPolicies); ++i) {
        if (info.entries[i].controller == kThermalControllerGpu) return &info.entries[i];
    }
    return nullptr;
}

namespace {

// What both policy reads do once the info query has answered `status`: a failed query, a table the driver
// marks not valid and a missing policy each write their line; otherwise `policy` is the one `found`.
template <typename Entry>
GpuResult CheckPolicy(int status, bool valid, const char* notSupportedLine, const Entry* found,
                      const char* absentLine, const Entry*& policy) {
    policy = nullptr;
    if (status != kOk) return ReportApiFailure(status);
    if (!valid) {
        Diagnostic("%s", notSupportedLine);
        return {kError};
    }
    if (found == nullptr) {
        Diagnostic("%s", absentLine);
        return {kError};
    }
    policy = found;
    return {};
}

}  // namespace

GpuResult ReadBoardPowerPolicy(PhysicalGpuHandle gpu, PowerPoliciesInfo& info,
                               const PowerPolicyInfoEntry*& policy) {
    const int status = QueryPowerPoliciesInfo(gpu, info);
    return CheckPolicy(status, info.valid != 0, "Power policies are not supported!\n", BoardPowerPolicy(info),
                       "Requested power policy is not supported!\n", policy);
}

GpuResult ReadGpuThermalPolicy(PhysicalGpuHandle gpu, ThermalPoliciesInfo& info, const char* notSupportedLine,
                               const ThermalPolicyInfoEntry*& policy) {
    const int status = QueryThermalPoliciesInfo(gpu, info);
    return CheckPolicy(status, (info.flags & 1) != 0, notSupportedLine, GpuThermalPolicy(info),
                       "Requested thermal policy is not supported!\n", policy);
}

int RoundedMHz(double kHz) { return static_cast<int>((kHz / 1000.0 * 10 + 5) / 10); }

}  // namespace gpu
