#pragma once

// Loads the driver library and resolves its interfaces. By default the real-card bridge in the folder of the
// running executable is tried first (it counts when it finds a GPU through the vendor's libraries), then the
// simulated card in the same folder; one line on standard error says which was taken.

#include <cstdint>
#include <string>
#include <utility>

#include "gpu/DriverInterface.h"

namespace gpu {

inline constexpr const char* kBridgeDriverLibrary = "libzentrovia-nvidia.so";
inline constexpr const char* kSimulatedDriverLibrary = "libzentrovia-simgpu.so";

// Tests: load exactly this library file from now on (an empty path restores the default search). A library
// already loaded is unloaded.
void UseDriverLibrary(const std::string& path);

// Loads the library unless it is loaded already: kOk, or kLibraryNotFound when none loads.
int LoadDriverLibrary();
void UnloadDriverLibrary();

// The file of the loaded library as it was opened; empty when none is loaded. A helper process that must
// reach the same card loads this path with UseDriverLibrary.
std::string LoadedDriverLibraryPath();

// The interface's function, or null when no library is loaded or the library does not implement the id.
void* QueryDriverInterface(std::uint32_t id);

// Calls the interface `id` as a function of type Fn; kNoImplementation when the library lacks it.
template <typename Fn, typename... Args>
int CallDriver(std::uint32_t id, Args&&... args) {
    auto function = reinterpret_cast<Fn>(QueryDriverInterface(id));
    if (function == nullptr) return driver::kNoImplementation;
    return function(std::forward<Args>(args)...);
}

}  // namespace gpu
