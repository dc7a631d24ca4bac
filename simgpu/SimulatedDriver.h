#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gpu/DriverInterface.h"
#include "simgpu/CardDescription.h"
#include "simgpu/GpuModel.h"
#include "simgpu/GpuSettings.h"

namespace simgpu {

// The one driver instance of the library: the description read at initialisation, what was set on each GPU,
// each GPU's model, and the files beside the library. Callers hold Lock() for the whole of a driver call.
class SimulatedDriver {
public:
    static SimulatedDriver& Instance();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // Reads simgpu.xml and simgpu.state afresh; answers the described initialisation status, or -1 with a
    // line on standard error when the description cannot be used.
    int Initialize();
    void Unload() { ready_ = false; }
    bool Ready() const { return ready_; }

    // The status an injected failure gives this call, or nothing. Counts the call against "count" rules.
    std::optional<int> InjectedFailure(std::uint32_t id, std::optional<std::uint32_t> versionWord);
    // Whether a "missing" rule withholds the id; nothing is withheld before the description is read.
    bool Withholds(std::uint32_t id) const;

    int GpuCount() const { return static_cast<int>(card_.gpus.size()); }
    driver::PhysicalGpuHandle Handle(int index) const;
    int IndexOf(driver::PhysicalGpuHandle handle) const;  // -1 for a handle that is not one of ours

    const DriverDescription& Facts() const { return card_.driver; }
    const GpuDescription& Gpu(int index) const { return card_.gpus[index]; }
    const GpuSettings& Settings(int index) const { return settings_[index]; }

    // The GPU's readings now; the model is brought up to date first.
    Readings ReadNow(int index);
    // Brings the model up to date under the old settings, then stores `settings` and the state file.
    void ChangeSettings(int index, const GpuSettings& settings);
    void Journal(const std::string& line) const;

private:
    SimulatedDriver() = default;
    double ElapsedSeconds() const;

    std::mutex mutex_;
    bool ready_ = false;
    std::string folder_;       // the library's, holding simgpu.xml
    std::string stateFolder_;  // simgpu.state and simgpu.journal
    CardDescription card_;
    std::vector<std::uint32_t> failureCalls_;
    std::vector<GpuSettings> settings_;
    bool stateSaved_ = false;  // by this process, so the file holds settings_
    std::vector<GpuModel> models_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace simgpu
