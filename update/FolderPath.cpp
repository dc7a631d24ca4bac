#include "update/FolderPath.h"

#include <filesystem>
#include <system_error>

bool EnsureFolderPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) return true;
    if (path.empty() || path.front() != '/') return false;
    fs::create_directories(path, error);
    return fs::exists(path, error);
}
