// A fan-level set through zentroviad against the same set made directly, in one run, through the real-card
// bridge over the tests' stand-in for the management library (its sets cost little and always the same,
// unlike the simulated card's, which writes its state file through to the disk); then the service's CPU share
// while it idles. Run as root, as the service runs.
//   service_fan_set_bench [sets]
// Prints the median and 99th percentile of each and what the service adds at the 99th percentile (goal: at
// most 1 ms), and the idle share of one core (goal: 0 %).

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "service/protocol/TuneClient.h"
#include "tests/e2e/E2eHarness.h"
#include "tests/nvidia/VendorDoubles.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Percentiles {
    double medianUs;
    double p99Us;
};

Percentiles Measure(int sets, const std::function<bool(int level)>& set) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(sets));
    for (int i = 0; i < sets; ++i) {
        auto started = Clock::now();
        if (!set(40 + i % 50)) {
            std::fprintf(stderr, "set %d failed\n", i);
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

// utime + stime of a process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stol(field);
    }
    return ticks;
}

}  // namespace

int main(int argc, char** argv) {
    const int sets = argc > 1 ? std::atoi(argv[1]) : 5000;
    VendorDoubles vendor("device\n", std::nullopt);
    const std::filesystem::path& folder = vendor.Path();
    for (const char* file : {ZENTROVIAD, BRIDGE_LIBRARY}) {
        std::filesystem::copy_file(file, folder / std::filesystem::path(file).filename());
    }
    const std::string socket = (folder / "tune.sock").string();

    gpu::UseDriverLibrary((folder / "libzentrovia-nvidia.so").string());
    if (!InitGpuAccess(g_gpuAccess).ok()) return 1;
    Percentiles direct = Measure(sets, [](int level) { return SetFanLevel(level).ok(); });
    RestoreFanDefault();
    ReleaseGpuAccess();
    gpu::UseDriverLibrary("");

    ChildProcess service({(folder / "zentroviad").string(), "--socket", socket},
                         {"LD_LIBRARY_PATH=" + folder.string()}, folder, folder / "zentroviad.log");
    tune::TuneClient client(socket);
    const tune::PciAddress gpu{0, 1, 0, 0};
    bool up = WaitUntil([&] {
        return client.Send({tune::Operation::FanAuto, gpu, 0, false}).kind == tune::AnswerKind::Ok;
    });
    if (!up) {
        std::fprintf(stderr, "the service did not answer\n");
        return 1;
    }
    Percentiles through = Measure(sets, [&](int level) {
        return client.Send({tune::Operation::FanLevel, gpu, level, false}).kind == tune::AnswerKind::Ok;
    });
    client.Close();

    const auto idle = std::chrono::seconds(5);
    long before = CpuTicks(service.Pid());
    std::this_thread::sleep_for(idle);
    double idleShare = 100.0 * static_cast<double>(CpuTicks(service.Pid()) - before) /
                       static_cast<double>(sysconf(_SC_CLK_TCK)) / static_cast<double>(idle.count());
    service.Signal(SIGTERM);
    service.WaitForExit();

    std::printf("fan-level set, %d each:\n", sets);
    std::printf("  directly           median %8.1f us   p99 %8.1f us\n", direct.medianUs, direct.p99Us);
    std::printf("  through zentroviad median %8.1f us   p99 %8.1f us\n", through.medianUs, through.p99Us);
    std::printf("  the service adds %.1f us at the 99th percentile (goal: at most 1000 us); ratio %.2f\n",
                through.p99Us - direct.p99Us, through.p99Us / direct.p99Us);
    std::printf("  idle for %lld s: %.2f %% of one core (goal: 0 %%)\n", static_cast<long long>(idle.count()),
                idleShare);
    return 0;
}
