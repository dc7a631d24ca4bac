#pragma once

#include <string>
#include <vector>

// The card vendor's command-line flashing tool, which the BIOS page runs. It is not part of the program: it
// is looked for in the installation folder (the current directory), then on the program search path.
namespace flashtool {

inline constexpr const char* kToolName = "nvflash";

// The tool's path, or empty when it is in neither place.
std::string FindFlashTool();

// Saves the card's BIOS to `fileName` in the tool's working folder (a name without folder).
std::vector<std::string> SaveBiosArguments(const std::string& fileName);
// Writes the file at `path` to the card.
std::vector<std::string> WriteBiosArguments(const std::string& path);

// True while a process whose executable is named exactly "nvflash" exists (letter case counts), whoever
// started it; false when none does or the process list cannot be taken.
bool IsFlashToolRunning();

// Starts the tool with `arguments` and waits until it has ended and no other flashing tool runs. The
// program's windows keep handling their events meanwhile, so they go on painting and ticking. True when the
// tool was started and has ended; false when it could not be started, or when the program began to quit while
// it still ran.
bool RunFlashTool(const std::vector<std::string>& arguments);

}  // namespace flashtool
