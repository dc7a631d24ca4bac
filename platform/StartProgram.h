#pragma once

#include <functional>
#include <string>

namespace platform {

// Starts a program without arguments and without a shell. A plain file name (no "/") resolves in the current
// directory, as the installation's programs are named. The program runs in a session of its own, so it
// outlives the caller, with default signal handling. False when it could not be started.
bool StartProgram(const std::string& fileName);

using ProgramStarter = std::function<bool(const std::string& fileName)>;

// Test seam: later starts go to `starter`; an empty starter restores the real one.
void SetProgramStarter(ProgramStarter starter);

}  // namespace platform
