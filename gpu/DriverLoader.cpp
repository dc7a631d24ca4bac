#include "gpu/DriverLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace gpu {
namespace {

struct LoadedDriver {
    void* library = nullptr;
    driver::QueryInterfaceFunction query = nullptr;
    std::string loadedPath;
    std::string explicitPath;
};

LoadedDriver& Driver() {
    static LoadedDriver driver;
    return driver;
}

// A library counts only when it exports the query-interface entry.
bool OpenDriver(const std::string& path, LoadedDriver& driver) {
    if (path.empty()) return false;  // dlopen("") would answer the program itself
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    void* entry = dlsym(library, driver::kQueryInterfaceSymbol);
    if (entry == nullptr) {
        dlclose(library);
        return false;
    }
    driver.library = library;
    driver.loadedPath = path;
    driver.query = reinterpret_cast<driver::QueryInterfaceFunction>(entry);
    return true;
}

std::string BesideExecutable(const char* library) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (executable.parent_path() / library).string();
}

// The candidates in order: the bridge when it finds a real GPU (it answers no id otherwise), then the
// simulated card. Says on standard error which was taken; none leaves the start-up error to the caller.
bool OpenFirstCandidate(LoadedDriver& driver) {
    if (OpenDriver(BesideExecutable(kBridgeDriverLibrary), driver)) {
        if (driver.query(driver::kIdInitialize) != nullptr) {
            std::fprintf(stderr, "Zentrovia: using the real card through %s\n", kBridgeDriverLibrary);
            return true;
        }
        UnloadDriverLibrary();
    }
    if (OpenDriver(BesideExecutable(kSimulatedDriverLibrary), driver)) {
        std::fprintf(stderr, "Zentrovia: no real card found; using the simulated card %s\n",
                     kSimulatedDriverLibrary);
        return true;
    }
    std::fputs("Zentrovia: neither a real card nor the simulated card was found\n", stderr);
    return false;
}

}  // namespace

void UseDriverLibrary(const std::string& path) {
    UnloadDriverLibrary();
    Driver().explicitPath = path;
}

int LoadDriverLibrary() {
    LoadedDriver& driver = Driver();
    if (driver.library != nullptr) return driver::kOk;
    bool loaded =
        driver.explicitPath.empty() ? OpenFirstCandidate(driver) : OpenDriver(driver.explicitPath, driver);
    return loaded ? driver::kOk : driver::kLibraryNotFound;
}

void UnloadDriverLibrary() {
    LoadedDriver& driver = Driver();
    if (driver.library != nullptr) dlclose(driver.library);
    driver.library = nullptr;
    driver.query = nullptr;
    driver.loadedPath.clear();
}

std::string LoadedDriverLibraryPath() { return Driver().loadedPath; }

void* QueryDriverInterface(std::uint32_t id) {
    const LoadedDriver& driver = Driver();
    return driver.query != nullptr ? driver.query(id) : nullptr;
}

}  // namespace gpu
