// Leaves the installed program under Xvfb with the default card and prints, next to the same figures of an
// idle plain Qt window measured in the same run and next to the goals:
//  - its CPU share of one core and its peak resident memory, for the main window alone, with the monitor
//    open at 1000 ms and at 200 ms, and, with the fan curve on at 1000 ms, hidden in the notification area
//    (trayer) and minimised (openbox);
//  - its start-up: from the process's start to the main window's first frame on the screen, disk cache warm.
// Its CPU share is also set against a plain Qt window that only repaints the eye's rectangle at the eye's
// period: what the animation costs when Qt draws it.
//
//   build/<dir>/bench/mainwindow/mainwindow_idle_bench [seconds]      (60 by default, per case)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/MainWindowLayout.h"
#include "bench/support/ProcessUsage.h"
#include "tests/e2e/E2eHarness.h"

namespace {

constexpr double kPeakResidentGoalMB = 60;
constexpr double kStartUpGoalMs = 150;
constexpr int kStartUpRuns = 5;
constexpr int kFanPeriodMs = 1000;

QPoint CentreOf(int controlIndex) {
    const platform::WindowRect& r = mainlayout::kControls[controlIndex].rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

enum class Scene { Shown, InTheTray, Minimised };

struct Case {
    const char* name;
    Scene scene;
    int monitorPeriodMs;  // 0: the monitor stays closed
    double cpuGoalPercent;
    double cpuGoalTimesEye;  // against the eye in plain Qt; 0: none
};
constexpr Case kCases[] = {
    {"main window alone", Scene::Shown, 0, 0.3, 0.75},
    {"with the monitor, 1000 ms", Scene::Shown, 1000, 0.5, 0},
    {"with the monitor, 200 ms", Scene::Shown, 200, 1.0, 0},
    {"in the tray, fan curve on", Scene::InTheTray, 0, 0.05, 0},
    {"minimised, fan curve on", Scene::Minimised, 0, 0.05, 0},
};

std::vector<std::string> Environment(const XServer& x) {
    return {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"};
}

bool Viewable(const XServer& x, pid_t pid) {
    const auto windows = x.Windows(pid, "Zentrovia");
    return std::any_of(windows.begin(), windows.end(), [](const XWindowInfo& w) { return w.viewable; });
}

// Starts the program, waits until its window shows (and opens the monitor when asked) or until it is hidden
// in the tray or minimised, then measures `seconds` of it being left alone.
Usage Measure(const std::vector<std::string>& argv, const std::filesystem::path& folder, int seconds,
              bool openMonitor, Scene scene = Scene::Shown) {
    XServer x;
    if (scene == Scene::InTheTray) x.StartTrayHost();
    if (scene == Scene::Minimised) x.StartWindowManager();
    ChildProcess program(argv, Environment(x), folder, folder / "bench.log");
    if (scene == Scene::InTheTray) {
        WaitUntil([&] { return !x.Windows(program.Pid(), "Zentrovia").empty(); });
        std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up done
        if (Viewable(x, program.Pid())) std::printf("the window did not start hidden in the tray\n");
    }
    const XWindowInfo main =
        scene == Scene::InTheTray ? XWindowInfo{} : x.WaitForWindow(program.Pid(), "Zentrovia");
    if (scene != Scene::InTheTray) x.WaitForPainted(main);
    if (scene == Scene::Minimised) {
        const QPoint button = CentreOf(mainlayout::kMinimiseIndex);
        x.Click(main, button.x(), button.y());
        if (!WaitUntil([&] { return !Viewable(x, program.Pid()); }))
            std::printf("the window did not minimise\n");
    }
    if (openMonitor) {
        const QPoint monitorButton = CentreOf(mainlayout::kMonitorIndex);
        x.Click(main, monitorButton.x(), monitorButton.y());
        // The monitor stands out past the screen's right edge: only its part on the screen can be looked at.
        XWindowInfo monitor = x.WaitForWindow(program.Pid(), "Zentrovia Monitor");
        monitor.frame &= QRect(QPoint(0, 0), x.ScreenSize());
        x.WaitForPainted(monitor);
    }
    const Usage before = UsageOf(program.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Usage after = UsageOf(program.Pid());
    after.cpuSeconds -= before.cpuSeconds;
    return after;
}

// The median over kStartUpRuns of the time from starting the process to its window's first frame on the
// screen, after one run that warms the disk cache. The screen is looked at every 20 ms.
double StartUpMs(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    XServer x;
    std::vector<double> runs;
    for (int run = 0; run <= kStartUpRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ChildProcess program(argv, Environment(x), folder, folder / "bench.log");
        x.WaitForPainted(x.WaitForWindow(program.Pid(), "Zentrovia"));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (run > 0) runs.push_back(took.count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// CPU time is counted in clock ticks: an idle window's share may round to none.
const double kClockTick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));

double Percent(const Usage& usage, int seconds) { return 100.0 * usage.cpuSeconds / seconds; }

const char* Verdict(bool met) { return met ? "met" : "missed"; }

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::stoi(argv[1]) : 60;
    InstalledZentrovia install("default.xml");
    const std::vector<std::string> zentrovia = {install.File("Zentrovia").string()};
    const std::vector<std::string> reference = {IDLE_QT_WINDOW};
    const platform::WindowRect eye = mainlayout::kControls[mainlayout::kEyeIndex].rect;
    const std::vector<std::string> animatedReference = {IDLE_QT_WINDOW,
                                                        std::to_string(eye.left),
                                                        std::to_string(eye.top),
                                                        std::to_string(eye.Width()),
                                                        std::to_string(eye.Height()),
                                                        std::to_string(CZentroviaDlg::kEyePeriodMs)};

    const Usage idle = Measure(reference, install.Path(), seconds, false);
    const Usage animated = Measure(animatedReference, install.Path(), seconds, false);
    std::printf(
        "Left open for %d s each under Xvfb, default simulated card; idle Qt window: CPU %.2f %% of one "
        "core, peak resident %.1f MB\n"
        "Qt window repainting the eye's rectangle every %u ms, the least Qt costs for the eye: CPU %.2f %%\n",
        seconds, Percent(idle, seconds), idle.peakResidentKB / 1024.0, CZentroviaDlg::kEyePeriodMs,
        Percent(animated, seconds));
    for (const Case& c : kCases) {
        if (c.monitorPeriodMs != 0)
            install.SetSetting("/Zentrovia/MonitoringDlg/RefreshRate", std::to_string(c.monitorPeriodMs));
        const bool fanCurve = c.scene != Scene::Shown;
        install.SetSetting("/Zentrovia/FanDlg/EnableFan", fanCurve ? "1" : "0");
        install.SetSetting("/Zentrovia/FanDlg/UpdateTime", std::to_string(kFanPeriodMs));
        install.SetSetting("/Zentrovia/GeneralDlg/StartMinized", c.scene == Scene::InTheTray ? "1" : "0");
        const Usage usage = Measure(zentrovia, install.Path(), seconds, c.monitorPeriodMs != 0, c.scene);
        const double cpu = Percent(usage, seconds);
        const double timesEye = usage.cpuSeconds / std::max(animated.cpuSeconds, kClockTick);
        const bool met = cpu <= c.cpuGoalPercent && (c.cpuGoalTimesEye == 0 || timesEye <= c.cpuGoalTimesEye);
        const double residentMB = usage.peakResidentKB / 1024.0;
        const std::string timesEyeGoal =
            c.cpuGoalTimesEye == 0 ? "" : " and <= " + std::to_string(c.cpuGoalTimesEye).substr(0, 4) + " x";
        std::printf(
            "%-27s CPU %5.2f %% of one core (%.1f x idle or its clock tick, %.2f x the eye in plain Qt; goal "
            "<= %.2f %%%s: %s)   peak resident %5.1f MB (%.2f x idle; goal < %.0f MB: %s)\n",
            c.name, cpu, usage.cpuSeconds / std::max(idle.cpuSeconds, kClockTick), timesEye, c.cpuGoalPercent,
            timesEyeGoal.c_str(), Verdict(met), residentMB,
            static_cast<double>(usage.peakResidentKB) / idle.peakResidentKB, kPeakResidentGoalMB,
            Verdict(residentMB < kPeakResidentGoalMB));
    }
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "0");

    const double idleStart = StartUpMs(reference, install.Path());
    const double start = StartUpMs(zentrovia, install.Path());
    std::printf(
        "start-up to the first frame (median of %d, warm): %.0f ms (%.1f x idle's %.0f ms; goal < %.0f ms: "
        "%s)\n",
        kStartUpRuns, start, start / idleStart, idleStart, kStartUpGoalMs, Verdict(start < kStartUpGoalMs));
    return 0;
}
