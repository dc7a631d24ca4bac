// metrics: the readings every interval, served over HTTP or written into a textfile.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "ctl/Commands.h"
#include "ctl/EndSignals.h"
#include "ctl/MetricsPage.h"
#include "ctl/MetricsServer.h"
#include "platform/AtomicFile.h"

namespace {

int ServeMetrics(const Invocation& invocation) {
    const ListenAddress address = invocation.listen.value_or(ListenAddress{});
    MetricsPage metrics;
    MetricsServer server;
    // The first page is there before the first client can ask.
    server.Publish(metrics.Update(ReadGpuSnapshots()));
    std::string error;
    if (!server.Start(address, error)) return Report("cannot listen on " + address.Text() + ": " + error);
    while (!WaitForEndSignal(invocation.intervalMs)) server.Publish(metrics.Update(ReadGpuSnapshots()));
    return kExitOk;
}

int WriteTextfile(const Invocation& invocation) {
    const std::filesystem::path path = invocation.textfile;
    std::error_code error;
    if (!std::filesystem::is_directory(path.parent_path(), error)) {
        return Report("cannot write " + path.string() + ": the folder " + path.parent_path().string() +
                      " does not exist");
    }
    MetricsPage metrics;
    do {
        if (!platform::ReplaceFileAtomically(path, metrics.Update(ReadGpuSnapshots()))) {
            return Report("cannot write " + path.string() + ": " + std::strerror(errno));
        }
    } while (!WaitForEndSignal(invocation.intervalMs));
    return kExitOk;
}

}  // namespace

int RunMetrics(const Invocation& invocation) {
    // A scraper that hangs up mid-answer must not end the listener.
    std::signal(SIGPIPE, SIG_IGN);
    return invocation.textfile.empty() ? ServeMetrics(invocation) : WriteTextfile(invocation);
}
