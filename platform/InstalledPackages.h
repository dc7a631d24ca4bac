#pragma once

#include <filesystem>

namespace platform {

// Whether the system's package manager (dpkg) lists `file`, an absolute path, as installed by a package.
// False where there is no dpkg.
bool PackageManagerListsFile(const std::filesystem::path& file);

}  // namespace platform
