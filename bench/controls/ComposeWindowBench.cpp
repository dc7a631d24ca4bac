// Composing a window of the main window's size (background and ten drawn controls), with decoded skin
// images kept between compositions, against the reference of decoding every image from disk on every
// composition. Prints both times per composition and their ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <map>
#include <string>

#include "Zentrovia/controls/SkinImageCache.h"
#include "platform/SkinFontResource.h"
#include "tests/controls/SampleMainWindow.h"

namespace {

void Compose(benchmark::State& state, bool caching) {
    SkinImageCache::SetCachingEnabled(caching);
    SampleMainWindow window;
    int frame = 0;
    for (auto _ : state) {
        window.eye.currentFrame = frame++ % 13;
        benchmark::DoNotOptimize(window.ComposeWindow());
    }
    SkinImageCache::SetCachingEnabled(true);
}

void BM_ComposeKeepingDecodedImages(benchmark::State& state) { Compose(state, true); }
void BM_ComposeDecodingEveryImage(benchmark::State& state) { Compose(state, false); }

BENCHMARK(BM_ComposeKeepingDecodedImages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeDecodingEveryImage)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratio can be printed after the table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                // In the runs' unit, microseconds.
                times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> times;  // real, CPU
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The skin paths are relative, as in the installation folder.
    QDir::setCurrent(QStringLiteral(SOURCE_DIR));
    platform::AddSkinFont(QStringLiteral("font/NEWSGOTL.ttf"));

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto [keptReal, keptCpu] = reporter.times["BM_ComposeKeepingDecodedImages"];
    const auto [decodedReal, decodedCpu] = reporter.times["BM_ComposeDecodingEveryImage"];
    if (keptReal <= 0 || decodedReal <= 0) return 0;
    std::printf("\nper composition          real        CPU\n");
    std::printf("keeping decoded images  %8.1f us %8.1f us\n", keptReal, keptCpu);
    std::printf("decoding every image    %8.1f us %8.1f us\n", decodedReal, decodedCpu);
    std::printf(
        "ratio (real): %.1fx, ratio (CPU): %.1fx (goal: at least 10x, and under 1000 us per composition)\n",
        decodedReal / keptReal, decodedCpu / keptCpu);
    return 0;
}
