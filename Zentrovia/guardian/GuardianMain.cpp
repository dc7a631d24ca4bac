// ZentroviaGuardian <driver library>: started by Zentrovia with one end of a socket as its standard input.
// It sleeps until the program sends its orderly-exit marker (then it ends without touching the card) or
// until the stream ends without it: the program died without its close handling, so the guardian loads the
// same driver library and hands every GPU's fan back to the driver's automatic control.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Zentrovia/guardian/FanGuardian.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"

namespace {

// True when the marker came, false when the stream ended (or broke) without it.
bool OrderlyExitReported() {
    char byte = 0;
    for (;;) {
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte == kOrderlyExitMarker;
        if (count < 0 && errno == EINTR) continue;
        return false;
    }
}

// Every GPU, since the program's GPU choice died with it; a fan already on the driver's control stays there.
int HandEveryFanBack(const std::string& driverLibrary) {
    gpu::UseDriverLibrary(driverLibrary);
    const GpuResult connected = InitGpuAccess(g_gpuAccess);
    if (connected.code != driver::kOk) return connected.code;
    int status = driver::kOk;
    for (int gpu = 0; gpu < g_gpuAccess.gpuCount; ++gpu) {
        g_gpuAccess.selectedGpu = gpu;
        const GpuResult handedBack = RestoreFanDefault();
        if (handedBack.code != driver::kOk) status = handedBack.code;
    }
    ReleaseGpuAccess();
    return status;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: %s <driver library>\n", kGuardianProgram);
        return 2;
    }
    if (OrderlyExitReported()) return 0;
    const int status = HandEveryFanBack(arguments[1]);
    if (status == driver::kOk) {
        std::fprintf(
            stderr, "%s: Zentrovia ended without its close handling; the fan was handed back to the driver\n",
            kGuardianProgram);
        return 0;
    }
    std::fprintf(
        stderr,
        "%s: Zentrovia ended without its close handling; handing the fan back failed with status %d\n",
        kGuardianProgram, status);
    return 1;
}
