#pragma once

#include <string>

namespace platform {

// The full path of the running executable (from /proc/self/exe); empty when it cannot be found.
std::string ExecutablePath();

// The folder of the running executable (from /proc/self/exe), without a trailing separator; empty when it
// cannot be found.
std::string ProgramFolder();

// Makes that folder the current directory, so relative names resolve in the installation folder however
// the program was started.
bool MakeProgramFolderCurrent();

}  // namespace platform
