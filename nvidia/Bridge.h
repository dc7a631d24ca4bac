#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "gpu/DriverInterface.h"
#include "nvidia/NvmlLibrary.h"
#include "nvidia/NvmlSetter.h"
#include "nvidia/ServiceFallback.h"
#include "nvidia/VendorLibrary.h"

namespace bridge {

// One physical GPU as the bridge hands it out: the vendor's handle and the management library's device of the
// same PCI bus, either of them null when only one library sees the GPU.
struct BridgeGpu {
    driver::PhysicalGpuHandle vendor = nullptr;
    nvml::Device device = nullptr;
    unsigned thermalDefaultC = 0;             // the acoustic target found at initialisation; 0 when unknown
    std::optional<tune::PciAddress> address;  // what zentroviad knows the GPU by
};

// The bridge's one instance: both vendor libraries and the GPUs found at the last initialisation. Nothing of
// it is written anywhere; it lasts as long as the library is loaded. Callers hold Lock() for a whole call.
class Bridge {
public:
    static Bridge& Instance();
    // At process exit the vendor libraries may be torn down already, so nothing is called into them; a call
    // that comes after this answers as before an initialisation.
    ~Bridge() {
        ready_ = false;
        gpus_.clear();
    }

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // Loads the libraries that are there, initialises them and pairs their GPUs: kOk with at least one GPU,
    // else kError. An earlier initialisation is released first.
    int Initialize();
    int Unload();
    bool Ready() const { return ready_; }
    // Whether either library loads and finds a GPU; asked once, by initialising.
    bool FindsGpu();

    std::size_t GpuCount() const { return gpus_.size(); }
    driver::PhysicalGpuHandle Handle(std::size_t index) const;
    const BridgeGpu* Find(driver::PhysicalGpuHandle handle) const;  // null for a handle not handed out
    const BridgeGpu* First() const { return gpus_.empty() ? nullptr : &gpus_.front(); }

    // Whether the last initialisation found a GPU in the management library; kept after unloading, so that an
    // id answers alike before and after.
    bool NvmlFoundGpu() const { return nvmlFoundGpu_; }

    const VendorLibrary& Vendor() const { return vendor_; }
    const NvmlLibrary& Nvml() const { return nvml_; }
    NvmlSetter Setter() const { return NvmlSetter(nvml_); }
    // Where a setting goes that the driver refuses for want of rights; it lasts as long as the library.
    ServiceFallback& Service() { return service_; }

private:
    Bridge() = default;
    void Release();
    std::vector<BridgeGpu> VendorGpus();
    std::vector<BridgeGpu> NvmlGpus();

    std::mutex mutex_;
    VendorLibrary vendor_;
    NvmlLibrary nvml_;
    bool vendorInitialized_ = false;
    bool nvmlInitialized_ = false;
    bool ready_ = false;
    bool probed_ = false;
    bool found_ = false;
    bool nvmlFoundGpu_ = false;
    std::vector<BridgeGpu> gpus_;
    ServiceFallback service_;
};

}  // namespace bridge
