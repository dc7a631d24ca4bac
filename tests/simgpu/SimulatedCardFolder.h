#pragma once

// A temporary folder holding a copy of the simulated card library and one card description, so every test
// gets its own card with its own state and journal. Needs the compile definitions set by
// zentrovia_use_simulated_card() (tests/simgpu/SimulatedCard.cmake).

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class SimulatedCardFolder {
public:
    // `card` is a file name in tests/cards (such as "two-gpus.xml") or a path of its own.
    explicit SimulatedCardFolder(const std::string& card = "default.xml") {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrovia-card-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
        std::filesystem::copy_file(SIMGPU_LIBRARY, LibraryPath());
        std::filesystem::path source = card.find('/') == std::string::npos
                                           ? std::filesystem::path(SIMGPU_CARDS) / card
                                           : std::filesystem::path(card);
        std::filesystem::copy_file(source, File("simgpu.xml"));
    }
    ~SimulatedCardFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SimulatedCardFolder(const SimulatedCardFolder&) = delete;
    SimulatedCardFolder& operator=(const SimulatedCardFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string LibraryPath() const { return File("libzentrovia-simgpu.so"); }

    // Replaces the card description, for a test that needs a card of its own.
    void WriteDescription(const std::string& xml) const { WriteFile("simgpu.xml", xml); }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The journal's lines, oldest first; empty when nothing was set.
    std::vector<std::string> JournalLines() const {
        std::vector<std::string> lines;
        std::istringstream journal(Read("simgpu.journal"));
        for (std::string line; std::getline(journal, line);) lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path path_;
};
