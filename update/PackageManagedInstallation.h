#pragma once

#include <filesystem>

// An installation that belongs to the system's package manager: the user cannot write to its folder, or dpkg
// lists its main program. Its updates come through the package manager; the updater leaves it alone.
bool IsPackageManaged(const std::filesystem::path& installation);
