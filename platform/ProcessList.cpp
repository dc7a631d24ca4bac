#include "platform/ProcessList.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The kernel keeps at most 15 bytes of a command name.
constexpr std::size_t kCommandNameLimit = 15;
constexpr std::string_view kDeletedSuffix = " (deleted)";

ProcessListSource& CurrentSource() {
    static ProcessListSource source;
    return source;
}

RunningProcessesSource& CurrentProcessesSource() {
    static RunningProcessesSource source;
    return source;
}

bool IsProcessFolder(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The state letter follows the command name, which is in parentheses and may itself hold any byte but NUL.
// A process reaped after the file was opened fails the read; the stream then holds nothing, where reading
// through its buffer directly would throw.
bool IsZombie(const fs::path& folder) {
    std::ifstream in(folder / "stat");
    std::string stat;
    std::getline(in, stat, '\0');
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

std::optional<std::string> ExecutablePath(const fs::path& folder) {
    std::error_code error;
    std::string target = fs::read_symlink(folder / "exe", error).string();
    if (error) return std::nullopt;
    // An executable replaced while it runs is shown with this mark; the process still runs it.
    if (target.ends_with(kDeletedSuffix)) target.resize(target.size() - kDeletedSuffix.size());
    return target;
}

std::optional<std::string> ExecutableName(const fs::path& folder) {
    if (auto path = ExecutablePath(folder)) return fs::path(*path).filename().string();
    std::ifstream in(folder / "comm");
    std::string command;
    if (!std::getline(in, command) || command.size() >= kCommandNameLimit) return std::nullopt;
    return command;
}

std::optional<std::vector<std::string>> ScanProc() {
    std::error_code error;
    fs::directory_iterator folder("/proc", error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    // Processes come and go while the folder is read; one that vanished is simply not listed.
    for (; !error && folder != fs::directory_iterator(); folder.increment(error)) {
        if (!IsProcessFolder(*folder) || IsZombie(folder->path())) continue;
        if (auto name = ExecutableName(folder->path())) names.push_back(std::move(*name));
    }
    if (error) return std::nullopt;
    return names;
}

std::optional<std::vector<RunningProcess>> ScanProcProcesses() {
    std::error_code error;
    fs::directory_iterator folder("/proc", error);
    if (error) return std::nullopt;
    std::vector<RunningProcess> processes;
    for (; !error && folder != fs::directory_iterator(); folder.increment(error)) {
        if (!IsProcessFolder(*folder) || IsZombie(folder->path())) continue;
        struct stat owner {};
        auto executable = ExecutablePath(folder->path());
        if (!executable || stat(folder->path().c_str(), &owner) != 0) continue;
        processes.push_back({static_cast<pid_t>(std::stol(folder->path().filename().string())), owner.st_uid,
                             std::move(*executable)});
    }
    if (error) return std::nullopt;
    return processes;
}

}  // namespace

std::optional<std::vector<RunningProcess>> RunningProcesses() {
    if (auto& source = CurrentProcessesSource()) return source();
    return ScanProcProcesses();
}

void SetRunningProcessesSource(RunningProcessesSource source) {
    CurrentProcessesSource() = std::move(source);
}

std::optional<std::vector<std::string>> RunningExecutableNames() {
    if (auto& source = CurrentSource()) return source();
    return ScanProc();
}

void SetProcessListSource(ProcessListSource source) { CurrentSource() = std::move(source); }

}  // namespace platform
