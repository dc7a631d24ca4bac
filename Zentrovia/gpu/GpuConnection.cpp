#include <algorithm>
#include <cstdio>

#include "Zentrovia/gpu/DriverQueries.h"
#include "Zentrovia/gpu/GpuAccess.h"
#include "platform/MessageBox.h"

using namespace driver;

GpuAccess g_gpuAccess;

namespace {

void ShowDriverMissing() {
    platform::MessageBoxRequest request;
    request.text =
        "The program can not start, your graphics card does not support or need to install the latest NVIDIA "
        "drivers";
    request.caption = "Error";
    request.icon = platform::MessageIcon::Error;
    request.buttons = platform::MessageButtons::Ok;
    platform::ShowMessageBox(request);
}

}  // namespace

GpuInitResult InitGpuAccess(GpuAccess& record) {
    record.gpuCount = 0;
    record.selectedGpu = 0;
    std::fill(std::begin(record.gpuHandles), std::end(record.gpuHandles), nullptr);

    int status = gpu::LoadDriverLibrary();
    if (status == kOk) status = gpu::CallDriver<InitializeFn>(kIdInitialize);
    if (status == kError) {
        std::printf("NVAPI NvAPI_Initialize: %s", gpu::DriverErrorText(kError).c_str());
    } else if (status == kLibraryNotFound) {
        ShowDriverMissing();
        return GpuInitResult::ProgramMustEnd;
    }

    std::uint32_t count = 0;
    if (gpu::CallDriver<EnumPhysicalGpusFn>(kIdEnumPhysicalGpus, record.gpuHandles, &count) == kOk) {
        record.gpuCount = static_cast<std::int32_t>(gpu::BoundedCount(count, kMaxPhysicalGpus));
    } else {
        std::fill(std::begin(record.gpuHandles), std::end(record.gpuHandles), nullptr);
    }
    return GpuInitResult::Running;
}

void ReleaseGpuAccess() { gpu::CallDriver<UnloadFn>(kIdUnload); }

std::string ReadGpuName(PhysicalGpuHandle gpu) {
    std::string name;
    gpu::ReadShortString(kIdGetFullName, gpu, name);
    return name;
}
