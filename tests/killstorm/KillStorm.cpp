// Kill storm: a child saves a file in a loop through the program's own save, with a new value each time, and
// is killed with SIGKILL at a random moment; the file must then parse and hold one of the values written,
// whole. Run for the settings file (the settings access) and for the simulated card's simgpu.state (the
// card saving after every accepted set). After the kills, one start as the program's removes the temporary
// files they left: none may be left after it.
//
//   kill_storm [kills [seed]]    (20 kills unless told, as ./test runs it; a long run by hand)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "core/SettingsAccess.h"
#include "gpu/DriverInterface.h"
#include "gpu/DriverLoader.h"
#include "platform/AtomicFile.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/simgpu/SimulatedCardFolder.h"

namespace {

constexpr int kDefaultKills = 20;
// Long enough for several saves to start and end, so kills land at every step of one.
constexpr std::chrono::microseconds kLongestLife{30000};

// Forks a child that runs `saveForever` (which never returns) and kills it at a random moment once it has
// told that it is ready; the child ends with code 1 if it could not get ready.
bool KillOneSaver(const std::function<void(int ready)>& saveForever, std::mt19937& random) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        saveForever(ready[1]);
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (started)
        std::this_thread::sleep_for(std::uniform_int_distribution<long>(0, kLongestLife.count())(random) *
                                    std::chrono::microseconds(1));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return started;
}

void TellReady(int ready) {
    char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(1);
    close(ready);
}

// ---- The settings file ----

constexpr const char* kVersionPath = "/Zentrovia/Version";
constexpr const char* kLogPathPath = "/Zentrovia/MonitoringDlg/LogToFilePath";

// The n-th value pair; the path's length changes with n, so a cut or mixed file cannot pass for another.
std::string LogPathFor(int n) { return "storm/log-" + std::string(n % 331, 'x') + "-" + std::to_string(n); }

bool WriteValues(const std::string& file, int n) {
    SettingsAccess access;
    return access.OpenSettings(file) && access.WriteSettingText(kVersionPath, std::to_string(n)) &&
           access.WriteSettingText(kLogPathPath, LogPathFor(n)) && access.SaveSettings();
}

[[noreturn]] void SaveSettingsForever(const std::string& file, int first, int ready) {
    TellReady(ready);
    for (int n = first;; ++n)
        if (!WriteValues(file, n)) _exit(1);
}

// The file parses and is byte for byte the shipped file, or the shipped file with one pair of values written
// as a save leaves it.
bool SettingsFileIsWhole(const SettingsTestFolder& folder, std::string& fault) {
    SettingsAccess access;
    int n = 0;
    std::string logPath;
    if (!access.OpenSettings(folder.File("Zentrovia.xml")) || !access.ReadSettingDecimal(kVersionPath, n) ||
        !access.ReadSettingText(kLogPathPath, logPath)) {
        fault = "the settings file does not parse";
        return false;
    }
    std::filesystem::copy_file(SHIPPED_SETTINGS, folder.File("expected.xml"),
                               std::filesystem::copy_options::overwrite_existing);
    // Killed before its first save ended, the child leaves the file as shipped.
    if (folder.Read("expected.xml") == folder.Read("Zentrovia.xml")) return true;
    if (logPath != LogPathFor(n)) {
        fault = "the settings file mixes two saves: version " + std::to_string(n) + ", path " + logPath;
        return false;
    }
    if (!WriteValues(folder.File("expected.xml"), n) ||
        folder.Read("expected.xml") != folder.Read("Zentrovia.xml")) {
        fault = "the settings file holding version " + std::to_string(n) + " differs from a whole save of it";
        return false;
    }
    return true;
}

// ---- The simulated card's state ----

constexpr std::uint32_t kLowestPower = 50000, kHighestPower = 110000;  // the default card's power range
constexpr const char* kPowerKey = "gpu0.powerTarget=";

std::uint32_t PowerFor(int n) {
    return kLowestPower + static_cast<std::uint32_t>(n) % (kHighestPower - kLowestPower + 1);
}

// Loads the card through the program's driver loader; the set calls go to the card, which saves its state.
driver::PhysicalGpuHandle OpenCard(const SimulatedCardFolder& folder) {
    gpu::UseDriverLibrary(folder.LibraryPath());
    driver::PhysicalGpuHandle handles[driver::kMaxPhysicalGpus] = {};
    std::uint32_t count = 0;
    if (gpu::LoadDriverLibrary() != driver::kOk ||
        gpu::CallDriver<driver::InitializeFn>(driver::kIdInitialize) != driver::kOk ||
        gpu::CallDriver<driver::EnumPhysicalGpusFn>(driver::kIdEnumPhysicalGpus, handles, &count) !=
            driver::kOk ||
        count == 0)
        return nullptr;
    return handles[0];
}

bool SetPower(driver::PhysicalGpuHandle gpu, std::uint32_t power) {
    driver::PowerPoliciesStatus status{};
    status.version = driver::kPowerPoliciesStatusV1;
    status.count = 1;
    status.entries[0].policyId = driver::kPowerPolicyBoard;
    status.entries[0].power = power;
    return gpu::CallDriver<driver::SetPowerPoliciesStatusFn>(driver::kIdSetPowerPoliciesStatus, gpu,
                                                             &status) == driver::kOk;
}

[[noreturn]] void SetPowerForever(const SimulatedCardFolder& folder, int first, int ready) {
    driver::PhysicalGpuHandle gpu = OpenCard(folder);
    if (!gpu) _exit(1);
    TellReady(ready);
    for (int n = first;; ++n)
        if (!SetPower(gpu, PowerFor(n))) _exit(1);
}

// The state parses and is the state of one whole save: the reference state with one power target in range.
bool StateIsWhole(const SimulatedCardFolder& folder, const std::string& reference, std::string& fault) {
    const std::string state = folder.Read("simgpu.state");
    const std::size_t line = state.find(kPowerKey);
    const std::size_t referenceLine = reference.find(kPowerKey);
    char* end = nullptr;
    const unsigned long power =
        line == std::string::npos ? 0 : std::strtoul(state.c_str() + line + std::strlen(kPowerKey), &end, 10);
    if (power < kLowestPower || power > kHighestPower || *end != '\n') {
        fault = "simgpu.state holds no power target that was set";
        return false;
    }
    std::string expected = reference;
    const std::size_t referenceEnd = expected.find('\n', referenceLine);
    expected.replace(referenceLine, referenceEnd - referenceLine, kPowerKey + std::to_string(power));
    if (state != expected) {
        fault = "simgpu.state holding power " + std::to_string(power) + " differs from a whole save of it";
        return false;
    }
    return true;
}

// ---- The storms ----

struct StormResult {
    int kills = 0;
    int leftByKills = 0;     // temporary files the kills left behind
    int leftAfterStart = 0;  // ... and what the next start did not remove
    std::string fault;
};

// A kill between creating the temporary file and renaming it leaves the temporary file behind.
int CountTemporaries(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(platform::kTemporaryPrefix)) ++count;
    }
    return count;
}

// Each round's child starts at new values, so no two rounds write the same.
constexpr int kValuesPerRound = 100000;

// Kills one saving child after another and checks what each left; stops at the first fault. Then starts
// once more and counts the temporary files left.
StormResult RunStorm(int kills, std::mt19937& random, const std::filesystem::path& folder,
                     const std::function<void(int first, int ready)>& saveForever,
                     const std::function<bool(std::string& fault)>& leftWhole,
                     const std::function<bool()>& nextStart) {
    StormResult result;
    for (int round = 0; round < kills && result.fault.empty(); ++round) {
        if (!KillOneSaver([&](int ready) { saveForever(round * kValuesPerRound, ready); }, random)) {
            result.fault = "the saving child did not start";
            break;
        }
        ++result.kills;
        leftWhole(result.fault);
    }
    result.leftByKills = CountTemporaries(folder);
    // The next start is a process of its own, as the program's is.
    if (!InChild(nextStart) && result.fault.empty()) result.fault = "the next start failed";
    result.leftAfterStart = CountTemporaries(folder);
    if (result.leftAfterStart != 0 && result.fault.empty())
        result.fault = std::to_string(result.leftAfterStart) + " temporary files left after the next start";
    return result;
}

StormResult SettingsStorm(int kills, std::mt19937& random) {
    SettingsTestFolder folder;
    std::filesystem::copy_file(SHIPPED_SETTINGS, folder.File("Zentrovia.xml"));
    const std::string file = folder.File("Zentrovia.xml");
    return RunStorm(
        kills, random, folder.Path(), [&](int first, int ready) { SaveSettingsForever(file, first, ready); },
        [&](std::string& fault) { return SettingsFileIsWhole(folder, fault); },
        // What the program's start does for the settings folder.
        [&] {
            platform::RemoveLeftoverTemporaries(folder.Path(), std::filesystem::file_time_type::clock::now());
            return true;
        });
}

StormResult StateStorm(int kills, std::mt19937& random) {
    SimulatedCardFolder folder;
    // One set that runs to its end gives the state every later save must match but for the power target.
    pid_t child = fork();
    if (child == 0) {
        driver::PhysicalGpuHandle gpu = OpenCard(folder);
        _exit(gpu && SetPower(gpu, PowerFor(0)) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string reference = folder.Read("simgpu.state");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reference.find(kPowerKey) == std::string::npos)
        return {.fault = "the card could not be set"};
    return RunStorm(
        kills, random, folder.Path(), [&](int first, int ready) { SetPowerForever(folder, first, ready); },
        [&](std::string& fault) { return StateIsWhole(folder, reference, fault); },
        // The card clears its folder when it initialises.
        [&] { return OpenCard(folder) != nullptr; });
}

bool Report(const char* file, const StormResult& result) {
    if (result.fault.empty())
        std::printf(
            "%s: %d kills, every time the file parsed and held one whole save; %d temporary files left by "
            "the "
            "kills, %d after the next start\n",
            file, result.kills, result.leftByKills, result.leftAfterStart);
    else
        std::printf("%s: FAILED after %d kills: %s\n", file, result.kills, result.fault.c_str());
    return result.fault.empty();
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : kDefaultKills;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : std::random_device{}();
    std::printf("kill storm: %d kills per file, seed %u\n", kills, seed);
    std::mt19937 random(seed);
    const bool settingsWhole = Report("Zentrovia.xml", SettingsStorm(kills, random));
    const bool stateWhole = Report("simgpu.state", StateStorm(kills, random));
    return settingsWhole && stateWhole ? 0 : 1;
}
