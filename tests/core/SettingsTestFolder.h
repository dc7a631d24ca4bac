#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder for one test, with helpers to lay down and read back files byte for byte.
class SettingsTestFolder {
public:
    SettingsTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrovia-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~SettingsTestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string File(const std::string& name) const { return (path_ / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
