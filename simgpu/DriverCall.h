#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>

#include "gpu/DriverInterface.h"
#include "simgpu/SimulatedDriver.h"

namespace simgpu {

// The start of every driver call on one GPU: the driver's lock, then the checks in the order a driver makes
// them (initialised, a handle of ours, an output to fill, an injected failure). `status` non-zero means the
// call answers it at once.
struct GpuCall {
    std::unique_lock<std::mutex> lock;
    SimulatedDriver& driver;
    int index = -1;
    int status = driver::kOk;
};

// `output` is the caller's structure or value; `versioned` says that it starts with a version word.
GpuCall BeginGpuCall(std::uint32_t id, driver::PhysicalGpuHandle gpu, const void* output, bool versioned);
// The same for a call on a display: only the default display (handle 0), which shows the first GPU.
GpuCall BeginDisplayCall(std::uint32_t id, driver::DisplayHandle display, const void* output, bool versioned);

inline std::uint32_t VersionWord(const void* structure) {
    std::uint32_t word = 0;
    if (structure) std::memcpy(&word, structure, sizeof word);
    return word;
}

inline bool VersionIsOneOf(const void* structure, std::initializer_list<std::uint32_t> known) {
    for (std::uint32_t word : known) {
        if (VersionWord(structure) == word) return true;
    }
    return false;
}

// Copies `text` into a driver's 64-character buffer, always terminated.
inline void CopyShortString(char* buffer, const std::string& text) {
    std::memset(buffer, 0, driver::kShortStringLength);
    std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), driver::kShortStringLength - 1));
}

}  // namespace simgpu
