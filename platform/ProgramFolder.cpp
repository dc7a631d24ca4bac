#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.string();
}

std::string ProgramFolder() {
    const std::string executable = ExecutablePath();
    if (executable.empty()) return {};
    return std::filesystem::path(executable).parent_path().string();
}

bool MakeProgramFolderCurrent() {
    const std::string folder = ProgramFolder();
    if (folder.empty()) return false;
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
}

}  // namespace platform
