#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The executable file names (without folder) of the live processes; empty when the list cannot be taken.
// A process whose executable cannot be read (another user's) is named by the kernel's command name when
// that name is not cut short. Zombies are left out: they have ended.
std::optional<std::vector<std::string>> RunningExecutableNames();

using ProcessListSource = std::function<std::optional<std::vector<std::string>>()>;

// Test seam: later lists come from `source`; an empty source restores the real one.
void SetProcessListSource(ProcessListSource source);

// A live process with the full path of its executable (as the kernel shows it, without the mark of an
// executable replaced meanwhile) and the user it runs as. Another user's processes are left out, as their
// executables cannot be read.
struct RunningProcess {
    pid_t pid = 0;
    uid_t user = 0;
    std::string executable;
};

// Nothing when the list cannot be taken. Zombies are left out.
std::optional<std::vector<RunningProcess>> RunningProcesses();

using RunningProcessesSource = std::function<std::optional<std::vector<RunningProcess>>()>;

// Test seam: later lists come from `source`; an empty source restores the real one.
void SetRunningProcessesSource(RunningProcessesSource source);

}  // namespace platform
