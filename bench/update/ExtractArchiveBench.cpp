// Unpacking an update archive of about 200 MB in a few thousand files with ExtractArchive (checks, staging
// folder and moves into place included), against Info-ZIP's unzip on the same archive in the same run. Both
// run as child processes into an empty folder; prints the times, their ratio and each one's peak memory.

#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 3000;
constexpr std::size_t kSmallFile = 32 * 1024;
constexpr std::size_t kLargeFile = 1024 * 1024;
constexpr int kEveryLargeFile = 25;  // one file in 25 is large: about 200 MB in all

fs::path WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "zentrovia-extract-bench-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

fs::path ArchivePath() { return WorkFolder() / "UpdateFiles.zip"; }
fs::path Destination() { return WorkFolder() / "install"; }

// Text-like content that deflates about as well as program files and skins do.
std::string Content(std::mt19937& random, std::size_t size) {
    static const char* const kWords[] = {
        "gpu ",    "clock ",       "fan ",    "curve ",           "0x1F ", "voltage ", "\n",
        "memory ", "temperature ", "offset ", "\x7f\x45\x4c\x46 "};
    std::string bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        bytes += kWords[random() % std::size(kWords)];
        if (random() % 4 == 0) bytes.push_back(static_cast<char>(random()));
    }
    bytes.resize(size);
    return bytes;
}

bool BuildArchive() {
    zipFile archive = zipOpen64(ArchivePath().c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) return false;
    std::mt19937 random(2026);
    bool written = true;
    for (int folder = 0; folder < kFileCount / 100 && written; ++folder) {
        zip_fileinfo folderInfo{};
        folderInfo.external_fa = (040755u << 16) | 0x10;
        const std::string folderName = "Data" + std::to_string(folder) + "/";
        written = zipOpenNewFileInZip(archive, folderName.c_str(), &folderInfo, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK &&
                  zipCloseFileInZip(archive) == ZIP_OK;
        for (int file = 0; file < 100 && written; ++file) {
            const int index = folder * 100 + file;
            const std::string bytes = Content(random, index % kEveryLargeFile == 0 ? kLargeFile : kSmallFile);
            const std::string name = folderName + "file" + std::to_string(index) + ".bin";
            zip_fileinfo info{};
            info.external_fa = 0100644u << 16;
            written =
                zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION) == ZIP_OK &&
                zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
                zipCloseFileInZip(archive) == ZIP_OK;
        }
    }
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

struct ChildRun {
    bool succeeded = false;
    double seconds = 0;
    long peakKilobytes = 0;
};

ChildRun RunChild(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, elapsed.count(), usage.ru_maxrss};
}

std::map<std::string, long> peakMemory;

void Extract(benchmark::State& state, const std::string& name, std::vector<std::string> command) {
    for (auto _ : state) {
        fs::remove_all(Destination());
        fs::create_directory(Destination());
        const ChildRun run = RunChild(command);
        if (!run.succeeded) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peakMemory[name] = std::max(peakMemory[name], run.peakKilobytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(ArchivePath())));
}

void BM_ExtractArchive(benchmark::State& state) {
    Extract(state, "ExtractArchive", {EXTRACT_ONCE, ArchivePath().string(), Destination().string()});
}
void BM_InfoZipUnzip(benchmark::State& state) {
    Extract(state, "unzip", {"unzip", "-q", "-o", ArchivePath().string(), "-d", Destination().string()});
}

BENCHMARK(BM_ExtractArchive)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZipUnzip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!BuildArchive()) {
        std::fputs("cannot build the benchmark archive\n", stderr);
        return 1;
    }
    const std::size_t largeFiles = (kFileCount + kEveryLargeFile - 1) / kEveryLargeFile;
    const std::size_t unpacked = largeFiles * kLargeFile + (kFileCount - largeFiles) * kSmallFile;
    std::printf("archive: %d files, %.0f MB unpacked, %.0f MB compressed\n", kFileCount,
                static_cast<double>(unpacked) / (1 << 20),
                static_cast<double>(fs::file_size(ArchivePath())) / (1 << 20));
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.seconds["BM_ExtractArchive/iterations:3/manual_time"];
    const double theirs = reporter.seconds["BM_InfoZipUnzip/iterations:3/manual_time"];
    if (ours > 0 && theirs > 0) {
        std::printf("ExtractArchive %.0f ms, unzip %.0f ms: ExtractArchive takes %.2f times as long\n", ours,
                    theirs, ours / theirs);
    }
    // A spawned child's peak starts at its parent's size before it runs its own program: the figures are
    // upper bounds, and equal ones mean both stayed below this process's size.
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    std::printf(
        "peak memory: ExtractArchive %.1f MB, unzip %.1f MB, at most; this process %.1f MB "
        "(goal: under 64 MB)\n",
        static_cast<double>(peakMemory["ExtractArchive"]) / 1024,
        static_cast<double>(peakMemory["unzip"]) / 1024, static_cast<double>(own.ru_maxrss) / 1024);
    fs::remove_all(WorkFolder());
    return 0;
}
