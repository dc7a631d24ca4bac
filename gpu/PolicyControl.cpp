#include <cmath>

#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"
#include "gpu/TuningPath.h"

using namespace driver;

namespace {

int SendThermalPolicies(PhysicalGpuHandle gpu, ThermalPoliciesStatus& status) {
    return gpu::NoteSetStatus(
        gpu::CallDriver<SetThermalPoliciesStatusFn>(kIdSetThermalPoliciesStatus, gpu, &status));
}

// The GPU's thermal policy, or null after writing why there is none.
GpuResult SettableThermalPolicy(PhysicalGpuHandle gpu, ThermalPoliciesInfo& info,
                                const ThermalPolicyInfoEntry*& policy) {
    return gpu::ReadGpuThermalPolicy(gpu, info, "Thermal policies are not supported!\n", policy);
}

// Sends the thermal set and writes its outcome; `reportFailure` writes the line for a refused set.
GpuResult SendThermalPoliciesReporting(PhysicalGpuHandle gpu, ThermalPoliciesStatus& status,
                                       void (*reportFailure)(int status)) {
    const int result = SendThermalPolicies(gpu, status);
    if (result != kOk) {
        reportFailure(result);
    } else {
        gpu::Diagnostic("Requested policy limit applied successfully\n");
    }
    return {result};
}

}  // namespace

GpuResult SetPowerTarget(std::uint32_t percent) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    PowerPoliciesInfo info;
    const PowerPolicyInfoEntry* policy = nullptr;
    if (GpuResult result = gpu::ReadBoardPowerPolicy(gpu, info, policy); !result) return result;
    // 64-bit, so a huge percent cannot wrap around into the allowed range.
    std::uint64_t value = static_cast<std::uint64_t>(percent) * 1000;
    if (value > policy->maxPower || value < policy->minPower) {
        gpu::Diagnostic("Requested power policy limit exceeds max allowed value!\n");
        return {kError};
    }
    return {gpu::SendPowerTarget(gpu, static_cast<std::uint32_t>(value))};
}

GpuResult SetTemperatureTarget(float celsius, bool flag) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    ThermalPoliciesInfo info;
    const ThermalPolicyInfoEntry* policy = nullptr;
    if (GpuResult result = SettableThermalPolicy(gpu, info, policy); !result) return result;
    // Compared before the conversion to an integer, so a huge or NaN temperature is refused, not converted.
    double truncated = std::trunc(static_cast<double>(celsius) * 256);
    if (!(truncated <= policy->maxTemp && truncated >= policy->minTemp)) {
        gpu::Diagnostic("Requested thermal policy limit exceeds max allowed value!\n");
        return {kError};
    }
    std::int32_t value = static_cast<std::int32_t>(truncated);

    ThermalPoliciesStatus status{};
    status.version = kThermalPoliciesStatusV2;
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    status.entries[0].target = value;
    status.entries[0].flags = flag ? 1 : 0;
    return SendThermalPoliciesReporting(gpu, status, [](int failed) { gpu::ReportApiFailure(failed); });
}

GpuResult ClearTemperatureFlag() {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    ThermalPoliciesInfo info;
    const ThermalPolicyInfoEntry* policy = nullptr;
    if (GpuResult result = SettableThermalPolicy(gpu, info, policy); !result) return result;
    ThermalPoliciesStatus status;
    const int result = gpu::QueryThermalPoliciesStatus(gpu, info, status);
    if (result != kOk) {
        gpu::Diagnostic("NvAPI_GPU_ClientThermalPoliciesGetStatus call failed with error %d\n", result);
        return {result};
    }
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    status.entries[0].flags &= static_cast<std::uint8_t>(~1u);
    return SendThermalPoliciesReporting(gpu, status, [](int failed) {
        gpu::Diagnostic("NvAPI_GPU_ClientThermalPoliciesSetStatus call failed with error %d\n", failed);
    });
}
