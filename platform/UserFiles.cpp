#include "platform/UserFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUserFolderName = "zentrovia";

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

// The XDG base folder: the variable when it holds an absolute path (XDG ignores relative
// ones), otherwise its default below the home folder.
fs::path XdgBase(UserFileKind kind) {
    const bool settings = kind == UserFileKind::Settings;
    const char* value = std::getenv(settings ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME");
    if (value != nullptr && fs::path(value).is_absolute()) return value;
    return HomeFolder() / (settings ? ".config" : ".local/state");
}

}  // namespace

bool UserCanWriteTo(const fs::path& installation) { return access(installation.c_str(), W_OK) == 0; }

fs::path UserFolder(UserFileKind kind, const fs::path& installation) {
    if (UserCanWriteTo(installation)) return installation;
    const fs::path folder = XdgBase(kind) / kUserFolderName;
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    fs::create_directories(folder, ignored);
    return folder;
}

std::string UserFilePath(UserFileKind kind, const std::string& name) {
    if (fs::path(name).is_absolute()) return name;
    const fs::path folder = UserFolder(kind, ".");
    return folder == "." ? name : (folder / name).string();
}

std::string SeededUserFile(UserFileKind kind, const std::string& name) {
    const std::string path = UserFilePath(kind, name);
    std::error_code error;
    if (path != name && !fs::exists(path, error)) fs::copy_file(name, path, error);
    return path;
}

}  // namespace platform
