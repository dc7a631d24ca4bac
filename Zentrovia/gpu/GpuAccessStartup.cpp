#include "Zentrovia/gpu/GpuAccessStartup.h"

#include <cstdlib>

#include "Zentrovia/gpu/GpuAccess.h"

GpuAccessStartup::GpuAccessStartup() {
    if (InitGpuAccess(g_gpuAccess) == GpuInitResult::ProgramMustEnd) std::exit(0);
}

GpuAccessStartup::~GpuAccessStartup() { ReleaseGpuAccess(); }
