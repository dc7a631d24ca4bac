#include "simgpu/SimulatedDriver.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/UserFiles.h"
#include "simgpu/CardDescriptionReader.h"
#include "simgpu/Journal.h"
#include "simgpu/StateFile.h"

namespace simgpu {

namespace {

// Temporary state files last changed before the library came into this process were left by saves whose
// process died (those of running ones are newer, or locked); each initialisation removes them.
const std::filesystem::file_time_type loadedAt = std::filesystem::file_time_type::clock::now();

// Handles point into this array: stable for the life of the library and never a valid object of the caller.
char handleTokens[driver::kMaxPhysicalGpus];

// The folder of this library, where its description, state and journal live.
std::string LibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname) return ".";
    std::string path = info.dli_fname;
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Where simgpu.state and simgpu.journal live: beside the library, or with the user's other files when the
// installation is read-only.
std::string StateFolder() {
    return platform::UserFolder(platform::UserFileKind::State, LibraryFolder()).string();
}

}  // namespace

SimulatedDriver& SimulatedDriver::Instance() {
    static SimulatedDriver driver;
    return driver;
}

int SimulatedDriver::Initialize() {
    ready_ = false;
    folder_ = LibraryFolder();
    stateFolder_ = StateFolder();
    platform::RemoveLeftoverTemporaries(stateFolder_, loadedAt);
    CardDescription card;
    std::string error;
    if (!ReadCardDescription(folder_ + "/simgpu.xml", card, error)) {
        std::fprintf(stderr, "simgpu: cannot initialise: %s\n", error.c_str());
        return driver::kError;
    }
    card_ = std::move(card);
    failureCalls_.assign(card_.failures.size(), 0);
    settings_ = LoadState(stateFolder_ + "/simgpu.state", card_.gpus);
    models_.clear();
    for (std::size_t i = 0; i < card_.gpus.size(); ++i) models_.emplace_back(card_.gpus[i], settings_[i]);
    start_ = std::chrono::steady_clock::now();
    ready_ = true;
    return InjectedFailure(driver::kIdInitialize, std::nullopt).value_or(card_.driver.initStatus);
}

std::optional<int> SimulatedDriver::InjectedFailure(std::uint32_t id,
                                                    std::optional<std::uint32_t> versionWord) {
    for (std::size_t i = 0; i < card_.failures.size(); ++i) {
        const FailureRule& rule = card_.failures[i];
        if (rule.id != id || rule.missing || (rule.version && rule.version != versionWord)) continue;
        const std::uint32_t call = failureCalls_[i]++;
        if (call < rule.after || (rule.count && call - rule.after >= *rule.count)) continue;
        return rule.status;
    }
    return std::nullopt;
}

bool SimulatedDriver::Withholds(std::uint32_t id) const {
    for (const FailureRule& rule : card_.failures) {
        if (rule.id == id && rule.missing) return true;
    }
    return false;
}

driver::PhysicalGpuHandle SimulatedDriver::Handle(int index) const {
    return reinterpret_cast<driver::PhysicalGpuHandle>(&handleTokens[index]);
}

int SimulatedDriver::IndexOf(driver::PhysicalGpuHandle handle) const {
    for (int index = 0; index < GpuCount(); ++index) {
        if (Handle(index) == handle) return index;
    }
    return -1;
}

double SimulatedDriver::ElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

Readings SimulatedDriver::ReadNow(int index) {
    models_[index].AdvanceTo(ElapsedSeconds(), settings_[index]);
    return models_[index].Read(settings_[index]);
}

void SimulatedDriver::ChangeSettings(int index, const GpuSettings& settings) {
    models_[index].AdvanceTo(ElapsedSeconds(), settings_[index]);
    // Once saved, a set that changes nothing (the fan curve repeating its level every tick) leaves the file
    // as it is.
    if (stateSaved_ && settings == settings_[index]) return;
    settings_[index] = settings;
    stateSaved_ = SaveState(stateFolder_ + "/simgpu.state", settings_);
    if (!stateSaved_) std::fprintf(stderr, "simgpu: cannot write %s/simgpu.state\n", stateFolder_.c_str());
}

void SimulatedDriver::Journal(const std::string& line) const {
    AppendToJournal((stateFolder_.empty() ? StateFolder() : stateFolder_) + "/simgpu.journal", line);
}

}  // namespace simgpu
