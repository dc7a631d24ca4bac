#pragma once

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

}  // namespace platform
