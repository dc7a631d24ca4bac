#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starts a program without a shell: each of `arguments` reaches it as exactly one argument, blanks and shell
// characters included. A plain file name (no "/") resolves in the current directory, as the installation's
// programs are named. The program runs in the current directory and a session of its own, so it outlives the
// caller, with default signal handling and the caller's standard streams. False when it could not be started.
bool StartProgram(const std::string& fileName, const std::vector<std::string>& arguments = {});

// Starts a program as StartProgram does and gives its process id, for a caller that waits for it to end
// (ChildHasEnded). Not routed through the test seam. Nothing when it could not be started.
std::optional<pid_t> StartChildProgram(const std::string& fileName,
                                       const std::vector<std::string>& arguments);

// True once `child`, started by StartChildProgram, has ended; it is then reaped, and `exitCode`, when given,
// receives its exit code (nothing when a signal ended it). Also true, with no exit code, for a process that
// is not, or no longer, a child of the caller.
bool ChildHasEnded(pid_t child, std::optional<int>* exitCode = nullptr);

// Starts `arguments[0]` (a path) with those arguments, in a session of its own like StartProgram, with the
// descriptor `standardInput` as its standard input. Only descriptors without close-on-exec are inherited.
// Not routed through the test seam: the program's own helper processes are started with it. False when it
// could not be started.
bool StartProgramWithInput(const std::vector<std::string>& arguments, int standardInput);

// Runs `arguments[0]` (looked up in PATH when it has no "/") with those arguments, its output and errors
// discarded, and waits for it to end. Its exit code, or nothing when it could not be started or was killed.
// Not routed through the test seam: it asks the system, it starts nothing the user sees.
std::optional<int> RunQuietlyToEnd(const std::vector<std::string>& arguments);

using ProgramStarter =
    std::function<bool(const std::string& fileName, const std::vector<std::string>& arguments)>;

// Test seam: later starts go to `starter`; an empty starter restores the real one.
void SetProgramStarter(ProgramStarter starter);

}  // namespace platform
