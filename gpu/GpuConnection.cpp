#include <algorithm>

#include "gpu/Diagnostics.h"
#include "gpu/DriverQueries.h"
#include "gpu/GpuAccess.h"

using namespace driver;

GpuAccess g_gpuAccess;

GpuResult InitGpuAccess(GpuAccess& record) {
    record.gpuCount = 0;
    record.selectedGpu = 0;
    std::fill(std::begin(record.gpuHandles), std::end(record.gpuHandles), nullptr);

    int status = gpu::LoadDriverLibrary();
    if (status == kOk) status = gpu::CallDriver<InitializeFn>(kIdInitialize);
    if (status == kLibraryNotFound) return {status};
    if (status == kError) gpu::Diagnostic("NVAPI NvAPI_Initialize: %s", gpu::DriverErrorText(kError).c_str());

    std::uint32_t count = 0;
    if (gpu::CallDriver<EnumPhysicalGpusFn>(kIdEnumPhysicalGpus, record.gpuHandles, &count) == kOk) {
        record.gpuCount = static_cast<std::int32_t>(gpu::BoundedCount(count, kMaxPhysicalGpus));
    } else {
        std::fill(std::begin(record.gpuHandles), std::end(record.gpuHandles), nullptr);
    }
    return {status};
}

void ReleaseGpuAccess() { gpu::CallDriver<UnloadFn>(kIdUnload); }

std::string ReadGpuName(PhysicalGpuHandle gpu) {
    std::string name;
    gpu::ReadShortString(kIdGetFullName, gpu, name);
    return name;
}
