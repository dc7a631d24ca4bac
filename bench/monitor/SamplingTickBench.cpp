// One sampling tick of the monitor window with logging on, against the simulated card: four readings, four
// graph updates, one log append (window hidden, so without its repaints). Then one composition of the whole
// window with four full graphs, the most a paint can cost (a shown window's sample paints the four graphs'
// rectangles, once). Then the cost of one sample on a full history, for the monitor's 246-sample graphs and
// for a history a hundred times longer: the ratio should stay near 1.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <map>
#include <string>

#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/monitor/WaveformHistory.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/simgpu/SimulatedCardFolder.h"

namespace {

constexpr int kMonitorCapacity = 246;

std::string SettingsWithLog(const std::string& logFile) {
    return "<Zentrovia><MonitoringDlg><RefreshRate>1000</RefreshRate><blLogToFile>1</blLogToFile>"
           "<LogToFilePath>" +
           logFile +
           "</LogToFilePath>"
           "<GPUClock Max=\"2500\" Min=\"0\">1</GPUClock><MemoryClock Max=\"12000\" Min=\"0\">1</MemoryClock>"
           "<GPUTemperature Max=\"100\" Min=\"0\">1</GPUTemperature><GPUUsage Max=\"100\" "
           "Min=\"0\">1</GPUUsage>"
           "<MemoryUsage Max=\"8192\" Min=\"0\">0</MemoryUsage><GPUVoltage Max=\"1200\" "
           "Min=\"0\">0</GPUVoltage>"
           "<FanSpeed Max=\"100\" Min=\"0\">0</FanSpeed><FanTachometer Max=\"4000\" "
           "Min=\"0\">0</FanTachometer>"
           "<PowerTarget Max=\"150\" Min=\"0\">0</PowerTarget><ShaderClock Max=\"2500\" "
           "Min=\"0\">0</ShaderClock>"
           "</MonitoringDlg></Zentrovia>";
}

void BM_SamplingTick(benchmark::State& state) {
    SettingsTestFolder folder;
    folder.Write("Zentrovia.xml", SettingsWithLog(folder.File("Zentrovia.txt")));
    CMonitorDlg monitor(nullptr, folder.File("Zentrovia.xml"));
    for (auto _ : state) monitor.SendWindowMessage(platform::WM_COMMAND, CMonitorDlg::kSamplingGraph, 0);
}

void BM_ComposeFullMonitorWindow(benchmark::State& state) {
    SettingsTestFolder folder;
    folder.Write("Zentrovia.xml", SettingsWithLog(folder.File("Zentrovia.txt")));
    CMonitorDlg monitor(nullptr, folder.File("Zentrovia.xml"));
    for (int i = 0; i < kMonitorCapacity; ++i) {
        for (CWaveformDisplay& graph : monitor.graphs) graph.AddSample(i % 100, "12:34:56");
    }
    for (auto _ : state) benchmark::DoNotOptimize(monitor.ComposeWindow());
}

void FullHistorySample(benchmark::State& state, int capacity) {
    WaveformHistory history(capacity);
    history.SetRange(2500, 0);
    for (int i = 0; i < capacity; ++i) history.AddSample(i % 2500, "12:34:56");
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(history.AddSample(++value % 2500, "12:34:56"));
}

void BM_FullHistorySampleMonitorWidth(benchmark::State& state) { FullHistorySample(state, kMonitorCapacity); }
void BM_FullHistorySampleHundredTimesLonger(benchmark::State& state) {
    FullHistorySample(state, 100 * kMonitorCapacity);
}

BENCHMARK(BM_SamplingTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFullMonitorWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullHistorySampleMonitorWidth)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FullHistorySampleHundredTimesLonger)->Unit(benchmark::kNanosecond);

// Keeps each run's real time per iteration (in the run's unit) for the summary.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QDir::setCurrent(QStringLiteral(SOURCE_DIR));  // the skin's relative paths

    SimulatedCardFolder card("default.xml");
    gpu::UseDriverLibrary(card.LibraryPath());
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound || g_gpuAccess.gpuCount == 0) {
        std::fprintf(stderr, "the simulated card did not start\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ReleaseGpuAccess();

    auto& t = reporter.times;
    const double shortHistory = t["BM_FullHistorySampleMonitorWidth"];
    const double longHistory = t["BM_FullHistorySampleHundredTimesLonger"];
    if (shortHistory <= 0 || longHistory <= 0) return 0;
    std::printf("\nsampling tick with logging            %8.1f us (goal: well under 1000 us)\n",
                t["BM_SamplingTick"]);
    std::printf("composing the window, four full graphs %8.1f us\n", t["BM_ComposeFullMonitorWindow"]);
    std::printf(
        "one sample on a full history: %d samples %.1f ns, %d samples %.1f ns, ratio %.2f (goal: about 1)\n",
        kMonitorCapacity, shortHistory, 100 * kMonitorCapacity, longHistory, longHistory / shortHistory);
    return 0;
}
