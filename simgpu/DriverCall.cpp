#include "simgpu/DriverCall.h"

namespace simgpu {

namespace {

// `resolve` names the GPU the call addresses, -1 for a target that is not one of ours; it runs under the
// lock.
template <typename Resolve>
GpuCall BeginCall(std::uint32_t id, Resolve resolve, const void* output, bool versioned) {
    SimulatedDriver& simulated = SimulatedDriver::Instance();
    GpuCall call{simulated.Lock(), simulated};
    if (!simulated.Ready()) {
        call.status = driver::kError;
    } else if ((call.index = resolve(simulated)) < 0) {
        call.status = driver::kExpectedPhysicalGpuHandle;
    } else if (!output) {
        call.status = driver::kInvalidArgument;
    } else {
        std::optional<std::uint32_t> version;
        if (versioned) version = VersionWord(output);
        call.status = simulated.InjectedFailure(id, version).value_or(driver::kOk);
    }
    return call;
}

}  // namespace

GpuCall BeginGpuCall(std::uint32_t id, driver::PhysicalGpuHandle gpu, const void* output, bool versioned) {
    return BeginCall(
        id, [gpu](const SimulatedDriver& simulated) { return simulated.IndexOf(gpu); }, output, versioned);
}

GpuCall BeginDisplayCall(std::uint32_t id, driver::DisplayHandle display, const void* output,
                         bool versioned) {
    return BeginCall(
        id, [display](const SimulatedDriver&) { return display == nullptr ? 0 : -1; }, output, versioned);
}

}  // namespace simgpu
