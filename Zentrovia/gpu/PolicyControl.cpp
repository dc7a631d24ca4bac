#include <cmath>
#include <cstdio>

#include "Zentrovia/gpu/DriverQueries.h"
#include "Zentrovia/gpu/GpuAccess.h"

using namespace driver;

namespace {

int SendThermalPolicies(PhysicalGpuHandle gpu, ThermalPoliciesStatus& status) {
    return gpu::CallDriver<SetThermalPoliciesStatusFn>(kIdSetThermalPoliciesStatus, gpu, &status);
}

// The GPU's thermal policy, or null after writing why there is none.
const ThermalPolicyInfoEntry* SettableThermalPolicy(PhysicalGpuHandle gpu, ThermalPoliciesInfo& info) {
    return gpu::ReadGpuThermalPolicy(gpu, info, "Thermal policies are not supported!\n");
}

}  // namespace

bool SetPowerTarget(std::uint32_t percent) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    PowerPoliciesInfo info;
    const PowerPolicyInfoEntry* policy = gpu::ReadBoardPowerPolicy(gpu, info);
    if (policy == nullptr) return false;
    // 64-bit, so a huge percent cannot wrap around into the allowed range.
    std::uint64_t value = static_cast<std::uint64_t>(percent) * 1000;
    if (value > policy->maxPower || value < policy->minPower) {
        std::printf("Requested power policy limit exceeds max allowed value!\n");
        return false;
    }
    return gpu::SendPowerTarget(gpu, static_cast<std::uint32_t>(value)) == kOk;
}

bool SetTemperatureTarget(float celsius, bool flag) {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    ThermalPoliciesInfo info;
    const ThermalPolicyInfoEntry* policy = SettableThermalPolicy(gpu, info);
    if (policy == nullptr) return false;
    // Compared before the conversion to an integer, so a huge or NaN temperature is refused, not converted.
    double truncated = std::trunc(static_cast<double>(celsius) * 256);
    if (!(truncated <= policy->maxTemp && truncated >= policy->minTemp)) {
        std::printf("Requested thermal policy limit exceeds max allowed value!\n");
        return false;
    }
    std::int32_t value = static_cast<std::int32_t>(truncated);

    ThermalPoliciesStatus status{};
    status.version = kThermalPoliciesStatusV2;
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    status.entries[0].target = value;
    status.entries[0].flags = flag ? 1 : 0;
    int result = SendThermalPolicies(gpu, status);
    if (result != kOk) {
        std::printf("API call failed with error %d\n", result);
        return false;
    }
    std::printf("Requested policy limit applied successfully\n");
    return true;
}

void ClearTemperatureFlag() {
    PhysicalGpuHandle gpu = gpu::SelectedGpu();
    ThermalPoliciesInfo info;
    if (SettableThermalPolicy(gpu, info) == nullptr) return;
    ThermalPoliciesStatus status;
    int result = gpu::QueryThermalPoliciesStatus(gpu, info, status);
    if (result != kOk) {
        std::printf("NvAPI_GPU_ClientThermalPoliciesGetStatus call failed with error %d\n", result);
        return;
    }
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    status.entries[0].flags &= static_cast<std::uint8_t>(~1u);
    result = SendThermalPolicies(gpu, status);
    if (result != kOk) {
        std::printf("NvAPI_GPU_ClientThermalPoliciesSetStatus call failed with error %d\n", result);
    } else {
        std::printf("Requested policy limit applied successfully\n");
    }
}
