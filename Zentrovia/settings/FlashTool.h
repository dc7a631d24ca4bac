#pragma once

#include <optional>
#include <string>
#include <vector>

// The card vendor's command-line flashing tool, which the BIOS page runs. It is not part of the program: it
// is looked for in the installation folder (the current directory), then on the program search path.
namespace flashtool {

inline constexpr const char* kToolName = "nvflash";

// The tool's path, or empty when it is in neither place.
std::string FindFlashTool();

// Saves the card's BIOS to the file at `path`. A relative path gets a "./" in front, as every file name
// given to the tool does, so a name that starts with "-" never reads as a switch.
std::vector<std::string> SaveBiosArguments(const std::string& path);
// Writes the file at `path` to the card.
std::vector<std::string> WriteBiosArguments(const std::string& path);

// True while a process whose executable is named exactly "nvflash" exists (letter case counts), whoever
// started it; false when none does or the process list cannot be taken.
bool IsFlashToolRunning();

// Starts the tool with `arguments` and waits until it has ended and no other flashing tool runs. The
// program's windows keep handling their events meanwhile, so they go on painting and ticking. The tool's exit
// code once it has ended; nothing when it could not be started, a signal ended it, or the program began to
// quit while it still ran.
std::optional<int> RunFlashTool(const std::vector<std::string>& arguments);

}  // namespace flashtool
