#pragma once

// How one interface id reaches a GPU: the vendor's function when its library answers the id and sees the
// GPU, else the management library's answer, else "no implementation". The bridge's handles are turned into
// the vendor's handle or the management library's device on the way.

#include <cstdint>
#include <type_traits>

#include "gpu/DriverInterface.h"
#include "nvidia/Bridge.h"
#include "nvidia/NvmlCalls.h"

namespace bridge {

inline nvml_calls::NvmlGpu NvmlGpuOf(const Bridge& bridge, const BridgeGpu& gpu) {
    return {bridge.Nvml().Reads(), bridge.Setter(), gpu.device, gpu.thermalDefaultC};
}

// `Nvml` is the management library's answer, or nullptr for an id only the vendor answers. `VendorCheck`,
// when given, must answer kOk before the vendor's function is called with the same arguments. `Service`, when
// given, takes a set that either library refused for want of rights to zentroviad.
template <std::uint32_t Id, typename Fn, auto Nvml, auto VendorCheck = nullptr, auto Service = nullptr>
struct GpuRoute;

template <std::uint32_t Id, auto Nvml, auto VendorCheck, auto Service, typename... Args>
struct GpuRoute<Id, int (*)(driver::PhysicalGpuHandle, Args...), Nvml, VendorCheck, Service> {
    static int Call(driver::PhysicalGpuHandle handle, Args... args) {
        Bridge& bridge = Bridge::Instance();
        auto lock = bridge.Lock();
        if (!bridge.Ready()) return driver::kError;
        const BridgeGpu* gpu = bridge.Find(handle);
        if (gpu == nullptr) return driver::kExpectedPhysicalGpuHandle;
        int status = Direct(bridge, *gpu, args...);
        if constexpr (!std::is_null_pointer_v<decltype(Service)>) {
            if (status == driver::kInvalidUserPrivilege && gpu->address) {
                return (bridge.Service().*Service)(*gpu->address, args...);
            }
        }
        return status;
    }

    static int Direct(Bridge& bridge, const BridgeGpu& gpu, Args... args) {
        using Fn = int (*)(driver::PhysicalGpuHandle, Args...);
        if (Fn vendor = bridge.Vendor().Function<Fn>(Id); vendor != nullptr && gpu.vendor != nullptr) {
            if constexpr (!std::is_null_pointer_v<decltype(VendorCheck)>) {
                if (int status = VendorCheck(bridge.Vendor(), gpu.vendor, args...); status != driver::kOk) {
                    return status;
                }
            }
            return vendor(gpu.vendor, args...);
        }
        if constexpr (!std::is_null_pointer_v<decltype(Nvml)>) {
            if (gpu.device != nullptr) return Nvml(NvmlGpuOf(bridge, gpu), args...);
        }
        return driver::kNoImplementation;
    }
};

// The display calls: only the default display (null), which shows the first GPU.
template <std::uint32_t Id, typename Fn, auto Nvml>
struct DisplayRoute;

template <std::uint32_t Id, auto Nvml, typename... Args>
struct DisplayRoute<Id, int (*)(driver::DisplayHandle, Args...), Nvml> {
    static int Call(driver::DisplayHandle display, Args... args) {
        using Fn = int (*)(driver::DisplayHandle, Args...);
        Bridge& bridge = Bridge::Instance();
        auto lock = bridge.Lock();
        if (!bridge.Ready()) return driver::kError;
        if (Fn vendor = bridge.Vendor().Function<Fn>(Id)) return vendor(display, args...);
        const BridgeGpu* first = bridge.First();
        if (display != nullptr || first == nullptr) return driver::kExpectedPhysicalGpuHandle;
        if (first->device == nullptr) return driver::kNoImplementation;
        return Nvml(NvmlGpuOf(bridge, *first), args...);
    }
};

// Calls tied to no GPU that only the vendor answers.
template <std::uint32_t Id, typename Fn>
struct VendorRoute;

template <std::uint32_t Id, typename... Args>
struct VendorRoute<Id, int (*)(Args...)> {
    static int Call(Args... args) {
        using Fn = int (*)(Args...);
        Bridge& bridge = Bridge::Instance();
        auto lock = bridge.Lock();
        if (!bridge.Ready()) return driver::kError;
        Fn vendor = bridge.Vendor().Function<Fn>(Id);
        return vendor != nullptr ? vendor(args...) : driver::kNoImplementation;
    }
};

}  // namespace bridge
