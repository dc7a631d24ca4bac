// `zentroviactl metrics --listen` at a 1 s interval on the simulated card, scraped every second as Prometheus
// does: its CPU share of one core and its peak resident memory, next to the HTTP library serving the same
// page with no readings behind it (metrics_static_reference), measured in the same run, and next to the
// goals.
//   metrics_listen_bench [seconds]    (60 unless told)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/ProcessUsage.h"
#include "tests/ctl/CtlProcess.h"
#include "tests/ctl/LoopbackHttp.h"

namespace {

constexpr double kCpuGoalPercent = 0.1;
constexpr double kPeakResidentGoalMB = 10;

struct Measured {
    double cpuPercent = 0;
    double peakResidentMB = 0;
    int scrapesAnswered = 0;
};

// Scrapes the listener on `port` (process `pid`) once a second for `seconds` and measures it meanwhile.
Measured ScrapeEverySecond(pid_t pid, int port, int seconds) {
    Measured measured;
    const Usage before = UsageOf(pid);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < seconds; ++i) {
        if (StatusCode(Get(port, "/metrics")) == "200") ++measured.scrapesAnswered;
        std::this_thread::sleep_until(start + std::chrono::seconds(i + 1));
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const Usage after = UsageOf(pid);
    measured.cpuPercent = (after.cpuSeconds - before.cpuSeconds) / wall.count() * 100;
    measured.peakResidentMB = static_cast<double>(after.peakResidentKB) / 1024;
    return measured;
}

void Print(const char* what, const Measured& measured, int seconds) {
    std::printf("%-40s %8.3f %% of a core  %7.1f MB peak  %d/%d scrapes answered\n", what,
                measured.cpuPercent, measured.peakResidentMB, measured.scrapesAnswered, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    CtlInstallation ctl("default.xml");
    const int port = FreeLoopbackPort();
    auto metrics =
        ctl.Start({"metrics", "--listen", "127.0.0.1:" + std::to_string(port), "--interval", "1000"});
    const std::string page = Body(GetOnceUp(port, "/metrics"));
    if (page.empty()) {
        std::fprintf(stderr, "zentroviactl metrics did not answer: %s\n", metrics->Errors().c_str());
        return 1;
    }
    const Measured listener = ScrapeEverySecond(metrics->Pid(), port, seconds);
    metrics->Stop(SIGTERM);

    const std::filesystem::path pageFile = ctl.Folder().Path() / "page.prom";
    std::ofstream(pageFile, std::ios::binary) << page;
    const int referencePort = FreeLoopbackPort();
    PipedProcess reference({METRICS_STATIC_REFERENCE, std::to_string(referencePort), pageFile.string()});
    GetOnceUp(referencePort, "/metrics");
    const Measured fixed = ScrapeEverySecond(reference.Pid(), referencePort, seconds);
    reference.Stop(SIGTERM);

    std::printf("%d s, one scrape a second, default simulated card:\n", seconds);
    Print("zentroviactl metrics --interval 1000", listener, seconds);
    Print("reference: the same page, no readings", fixed, seconds);
    std::printf("ratio to the reference: CPU %.2f, memory %.2f\n",
                fixed.cpuPercent > 0 ? listener.cpuPercent / fixed.cpuPercent : 0.0,
                listener.peakResidentMB / fixed.peakResidentMB);
    std::printf("goals: under %.1f %% of a core (%s), under %.0f MB (%s)\n", kCpuGoalPercent,
                listener.cpuPercent < kCpuGoalPercent ? "met" : "MISSED", kPeakResidentGoalMB,
                listener.peakResidentMB < kPeakResidentGoalMB ? "met" : "MISSED");
    return 0;
}
