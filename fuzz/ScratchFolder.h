#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// A folder of its own for one fuzzing process, in memory where the system offers it, so that writing each
// input to a file and saving it again costs no disk. Removed when the process ends normally.
class ScratchFolder {
public:
    ScratchFolder() {
        std::filesystem::path base = access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                                                   : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zentrovia-fuzz-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // Lays the input down as the file `name` and returns its path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
        std::string path = File(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::filesystem::path path_;
};
