// Leaves the installed main window open under Xvfb with the default card and prints its CPU share of one core
// and its peak resident memory, next to the same figures of an idle plain Qt window measured in the same run.
//
//   build/<dir>/bench/mainwindow/mainwindow_idle_bench [seconds]      (30 by default)
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/E2eHarness.h"

namespace {

struct Usage {
    double cpuSeconds = 0;
    long peakResidentKB = 0;
};

Usage UsageOf(pid_t pid) {
    Usage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which ends with the last ')': utime and stime are fields 14 and 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14 || number == 15) ticks += std::stol(field);
    }
    usage.cpuSeconds = static_cast<double>(ticks) / sysconf(_SC_CLK_TCK);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) usage.peakResidentKB = std::stol(line.substr(6));
    }
    return usage;
}

// Starts the program, waits until its window shows, then measures `seconds` of it being left alone.
Usage Measure(const std::vector<std::string>& argv, const std::filesystem::path& folder, int seconds) {
    XServer x;
    ChildProcess program(argv, {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"}, folder,
                         folder / "bench.log");
    x.WaitForPainted(x.WaitForWindow(program.Pid(), "Zentrovia"));
    const Usage before = UsageOf(program.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Usage after = UsageOf(program.Pid());
    after.cpuSeconds -= before.cpuSeconds;
    return after;
}

void Print(const char* name, const Usage& usage, int seconds) {
    std::printf("%-22s CPU %6.2f %% of one core   peak resident %7.1f MB\n", name,
                100.0 * usage.cpuSeconds / seconds, usage.peakResidentKB / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::stoi(argv[1]) : 30;
    InstalledZentrovia install("default.xml");
    const Usage zentrovia = Measure({install.File("Zentrovia").string()}, install.Path(), seconds);
    const Usage reference = Measure({IDLE_QT_WINDOW}, install.Path(), seconds);

    std::printf("Main window left open for %d s under Xvfb, default simulated card\n", seconds);
    Print("Zentrovia main window", zentrovia, seconds);
    Print("idle Qt window", reference, seconds);
    std::printf("ratio to the idle window: CPU %.1f x, memory %.2f x\n",
                reference.cpuSeconds > 0 ? zentrovia.cpuSeconds / reference.cpuSeconds : 0.0,
                static_cast<double>(zentrovia.peakResidentKB) / reference.peakResidentKB);
    std::printf("goal: under 1 %% of one core (%s) and under 80 MB (%s)\n",
                100.0 * zentrovia.cpuSeconds / seconds < 1.0 ? "met" : "missed",
                zentrovia.peakResidentKB < 80 * 1024 ? "met" : "missed");
    return 0;
}
