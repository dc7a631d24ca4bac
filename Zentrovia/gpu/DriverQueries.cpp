#include "Zentrovia/gpu/DriverQueries.h"

#include <cstring>

#include "Zentrovia/gpu/Diagnostics.h"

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
    status = {};
    status.version = kThermalPoliciesStatusV2;
    unsigned count = BoundedCount(info.count, kMaxThermalPolicies);
    status.count = static_cast<std::uint8_t>(count);
    for (unsigned i = 0; i < count; ++i) {
        status.entries[i].controller = info.entries[i].controller;
    }
    return CallDriver<GetThermalPoliciesStatusFn>(kIdGetThermalPoliciesStatus, gpu, &status);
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
    return CallDriver<SetPowerPoliciesStatusFn>(kIdSetPowerPoliciesStatus, gpu, &status);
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

GpuResult ReadBoardPowerPolicy(PhysicalGpuHandle gpu, PowerPoliciesInfo& info,
                               const PowerPolicyInfoEntry*& policy) {
    policy = nullptr;
    int status = QueryPowerPoliciesInfo(gpu, info);
    if (status != kOk) {
        ReportApiFailure(status);
        return {status};
    }
    if (info.valid == 0) {
        Diagnostic("Power policies are not supported!\n");
        return {kError};
    }
    policy = BoardPowerPolicy(info);
    if (policy != nullptr) return {};
    Diagnostic("Requested power policy is not supported!\n");
    return {kError};
}

GpuResult ReadGpuThermalPolicy(PhysicalGpuHandle gpu, ThermalPoliciesInfo& info, const char* notSupportedLine,
                               const ThermalPolicyInfoEntry*& policy) {
    policy = nullptr;
    int status = QueryThermalPoliciesInfo(gpu, info);
    if (status != kOk) {
        ReportApiFailure(status);
        return {status};
    }
    if ((info.flags & 1) == 0) {
        Diagnostic("%s", notSupportedLine);
        return {kError};
    }
    policy = GpuThermalPolicy(info);
    if (policy != nullptr) return {};
    Diagnostic("Requested thermal policy is not supported!\n");
    return {kError};
}

int RoundedMHz(double kHz) { return static_cast<int>((kHz / 1000.0 * 10 + 5) / 10); }

}  // namespace gpu
