// status and watch: readings only, nothing is set.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "ctl/Commands.h"
#include "ctl/EndSignals.h"
#include "ctl/ReadingsOutput.h"
#include "gpu/GpuAccess.h"

namespace {

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// False when standard output is gone (a closed pipe), so the loop ends.
bool Write(const std::string& text) {
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

int RunStatus(const Invocation& invocation) {
    if (invocation.gpu && *invocation.gpu >= g_gpuAccess.gpuCount) {
        return Report("there is no GPU " + std::to_string(*invocation.gpu) + "; the driver enumerated " +
                          std::to_string(g_gpuAccess.gpuCount),
                      kExitUsage);
    }
    const auto gpus = ReadGpuSnapshots(invocation.gpu);
    return Write(invocation.json ? StatusJson(gpus) : StatusTable(gpus)) ? kExitOk : kExitFailed;
}

int RunWatch(const Invocation& invocation) {
    if (invocation.csv && !Write(CsvHeader())) return kExitFailed;
    const auto interval = std::chrono::milliseconds(invocation.intervalMs);
    auto next = std::chrono::steady_clock::now();
    while (true) {
        const std::string time = LocalTimeText();
        std::string lines;
        for (const GpuSnapshot& gpu : ReadGpuSnapshots()) {
            lines += invocation.csv ? CsvRow(time, gpu) : WatchLine(time, gpu);
        }
        if (!Write(lines)) return kExitFailed;
        next += interval;
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
        if (WaitForEndSignal(static_cast<int>(std::max<std::int64_t>(wait.count(), 0)))) return kExitOk;
    }
}
