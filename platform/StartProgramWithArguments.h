#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program` (a path) with `arguments`, each passed on as exactly one argument: no shell reads them, so
// blanks and shell characters in a file name stay in it. The program runs detached in the current directory
// with the caller's standard streams, where a console tool talks to the user. False when it could not be
// started.
bool StartProgramWithArguments(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
