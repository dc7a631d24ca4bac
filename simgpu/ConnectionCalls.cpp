// Initialisation, unloading, error texts and the enumeration of the GPUs.

#include <cstring>

#include "gpu/DriverStatusText.h"
#include "simgpu/DriverCall.h"
#include "simgpu/DriverCalls.h"

namespace simgpu::calls {

int Initialize() {
    SimulatedDriver& simulated = SimulatedDriver::Instance();
    auto lock = simulated.Lock();
    return simulated.Initialize();
}

int Unload() {
    SimulatedDriver& simulated = SimulatedDriver::Instance();
    auto lock = simulated.Lock();
    if (!simulated.Ready()) return driver::kError;
    if (auto failure = simulated.InjectedFailure(driver::kIdUnload, std::nullopt)) return *failure;
    simulated.Unload();
    return driver::kOk;
}

// Answers before initialisation too: the layer asks for the text of a failed initialisation. An injected
// failure leaves the text as it was.
int GetErrorMessage(int status, char* text) {
    if (!text) return driver::kInvalidArgument;
    SimulatedDriver& simulated = SimulatedDriver::Instance();
    auto lock = simulated.Lock();
    if (auto failure = simulated.InjectedFailure(driver::kIdGetErrorMessage, std::nullopt)) return *failure;
    CopyShortString(text, driver::StatusText(status));
    return driver::kOk;
}

int EnumPhysicalGpus(PhysicalGpuHandle handles[driver::kMaxPhysicalGpus], std::uint32_t* count) {
    SimulatedDriver& simulated = SimulatedDriver::Instance();
    auto lock = simulated.Lock();
    if (!simulated.Ready()) return driver::kError;
    if (!handles || !count) return driver::kInvalidArgument;
    if (auto failure = simulated.InjectedFailure(driver::kIdEnumPhysicalGpus, std::nullopt)) return *failure;
    for (int index = 0; index < simulated.GpuCount(); ++index) handles[index] = simulated.Handle(index);
    *count = static_cast<std::uint32_t>(simulated.GpuCount());
    return driver::kOk;
}

}  // namespace simgpu::calls
