#pragma once

// A temporary folder holding the vendor's two libraries as test doubles, each loaded by its full path before
// the bridge looks for it by name: dlopen then finds the loaded library by its soname, as it would find the
// vendor's library on a real system. Needs the compile definitions of tests/nvidia/CMakeLists.txt.

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class VendorDoubles {
public:
    // `nvml`: the fake management library's fakenvml.txt, or nothing for a system without that library.
    // `card`: the simgpu.xml of the simulated card standing in for the vendor's library, or nothing.
    VendorDoubles(std::optional<std::string> nvml, std::optional<std::string> card) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrovia-vendor-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
        if (nvml) Install(FAKE_NVML_LIBRARY, "fakenvml.txt", *nvml);
        if (card) Install(FAKE_NVAPI_LIBRARY, "simgpu.xml", *card);
    }
    ~VendorDoubles() {
        for (void* library : loaded_) dlclose(library);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    VendorDoubles(const VendorDoubles&) = delete;
    VendorDoubles& operator=(const VendorDoubles&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Every call the fake management library saw, oldest first.
    std::vector<std::string> NvmlCalls() const { return Lines("fakenvml.journal"); }
    // Only its set calls.
    std::vector<std::string> NvmlSets() const {
        std::vector<std::string> sets;
        for (const std::string& line : NvmlCalls()) {
            if (line.rfind("nvmlDeviceSet", 0) == 0) sets.push_back(line);
        }
        return sets;
    }
    // The set calls that reached the simulated card.
    std::vector<std::string> CardSets() const { return Lines("simgpu.journal"); }

private:
    void Install(const char* built, const char* descriptionName, const std::string& description) {
        std::filesystem::path library = path_ / std::filesystem::path(built).filename();
        std::filesystem::copy_file(built, library);
        std::ofstream(path_ / descriptionName, std::ios::binary | std::ios::trunc) << description;
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) throw std::runtime_error(dlerror());
        loaded_.push_back(handle);
    }

    std::vector<std::string> Lines(const char* name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path path_;
    std::vector<void*> loaded_;
};

// The default simulated card with these extra elements (such as <Failure .../>) before its end.
inline std::string SimulatedCardWith(const std::string& extra, const std::string& card = "default.xml") {
    std::ifstream in(std::string(SIMGPU_CARDS) + "/" + card, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    xml.insert(xml.rfind("</SimulatedCards>"), extra + "\n");
    return xml;
}

// An id the simulated card answers null for.
inline std::string Missing(std::uint32_t id) {
    std::ostringstream element;
    element << "<Failure id=\"0x" << std::hex << id << "\" missing=\"1\"/>";
    return element.str();
}
