// zentroviactl: the card from a terminal, a script or a metrics scraper, on the tuning program's core.

#include <cstdio>
#include <filesystem>
#include <variant>

#include "ctl/CommandLine.h"
#include "ctl/Commands.h"
#include "ctl/EndSignals.h"
#include "gpu/Diagnostics.h"
#include "gpu/GpuAccess.h"
#include "platform/ProgramFolder.h"

int Report(const std::string& message, int status) {
    std::fprintf(stderr, "zentroviactl: %s\n", message.c_str());
    return status;
}

bool Accepted(const GpuResult& result, const std::string& what) {
    if (!result.ok()) Report(what + " was refused (driver status " + std::to_string(result.code) + ")");
    return result.ok();
}

namespace {

int Run(const Invocation& invocation) {
    switch (invocation.command) {
        case Command::Status: return RunStatus(invocation);
        case Command::Watch: return RunWatch(invocation);
        case Command::ProfileShow: return RunProfileShow();
        case Command::ProfileApply: return RunProfileApply(invocation);
        case Command::Default: return RunDefault();
        case Command::FanAuto: return RunFanAuto();
        case Command::FanLevel: return RunFanLevel(invocation);
        case Command::Metrics: return RunMetrics(invocation);
        case Command::Help: break;
    }
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    BlockEndSignals();
    auto parsed = ParseCommandLine(argc, argv);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) return Report(usage->message, kExitUsage);
    Invocation invocation = std::get<Invocation>(std::move(parsed));
    if (invocation.command == Command::Help) {
        std::fputs(HelpText(invocation.helpTopic).c_str(), stdout);
        return kExitOk;
    }

    // Like the tuning program, it works in its installation folder (settings, card), whatever the current
    // one.
    if (!invocation.textfile.empty()) invocation.textfile = std::filesystem::absolute(invocation.textfile);
    if (!platform::MakeProgramFolderCurrent()) return Report("cannot find the folder of the program");
    gpu::KeepDiagnosticsOffStandardOutput();
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound) {
        return Report(
            "no driver: neither the NVIDIA driver's libraries nor the simulated card could be loaded");
    }
    if (g_gpuAccess.gpuCount == 0) return Report("the driver found no GPU", kExitFailed);
    const int status = Run(invocation);
    ReleaseGpuAccess();
    return status;
}
