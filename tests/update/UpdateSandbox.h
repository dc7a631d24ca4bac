#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

// A fresh folder holding an installation ("install/") and a neighbour ("outside/") that an update must never
// touch, with a snapshot of everything in it: each path with its kind, permissions and bytes.
class UpdateSandbox {
public:
    using Snapshot = std::map<std::string, std::string>;

    UpdateSandbox() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrovia-update-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directory(Installation());
        std::filesystem::create_directory(Outside());
        Write(Outside() / "keep.txt", "outside the installation");
    }
    ~UpdateSandbox() {
        std::error_code ignored;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path Root() const { return root_; }
    std::filesystem::path Installation() const { return root_ / "install"; }
    std::filesystem::path Outside() const { return root_ / "outside"; }

    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::stringstream bytes;
        bytes << std::ifstream(file, std::ios::binary).rdbuf();
        return bytes.str();
    }

    // Everything below the sandbox except the named files of the installation.
    Snapshot Take(const std::set<std::string>& ignoredInInstallation = {}) const {
        Snapshot snapshot;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            const std::filesystem::path relative = std::filesystem::relative(entry.path(), root_);
            if (relative.parent_path() == "install" &&
                ignoredInInstallation.count(relative.filename().string()))
                continue;
            struct stat status {};
            lstat(entry.path().c_str(), &status);
            std::string description = std::to_string(status.st_mode);
            if (entry.is_symlink())
                description += " -> " + std::filesystem::read_symlink(entry.path()).string();
            else if (entry.is_regular_file())
                description += " " + Read(entry.path()) + " @" + std::to_string(status.st_mtime);
            snapshot[relative.string()] = description;
        }
        return snapshot;
    }

private:
    std::filesystem::path root_;
};
