#include "nvidia/Bridge.h"

#include <string>

namespace bridge {

namespace {

using namespace driver;

// Handles point into this array: stable for the life of the library and never a valid object of the caller.
char handleTokens[kMaxPhysicalGpus];

constexpr unsigned kNoBus = ~0u;

// The whole address: the function is only in the text form.
std::optional<tune::PciAddress> NvmlAddress(const NvmlReads& reads, nvml::Device device) {
    nvml::PciInfo pci{};
    if (!reads.getPciInfo || reads.getPciInfo(device, &pci) != nvml::kSuccess) return std::nullopt;
    pci.busId[sizeof pci.busId - 1] = '\0';
    std::string text = pci.busId;
    // The library writes an eight-digit domain; the protocol's form takes it as well as four.
    std::optional<tune::PciAddress> address = tune::ParsePciAddress(text);
    if (!address) return tune::PciAddress{pci.domain, pci.bus, pci.device, 0};
    return address;
}

// Pairs each vendor GPU with the management library's device at the same PCI address. The vendor tells only
// the bus, while the management library tells domain, bus, device and function: a vendor GPU is paired only
// when exactly one device is on its bus, so that two GPUs on equal bus numbers in different domains (or
// functions) are never crossed. A GPU that only one library sees, or that cannot be placed, stands alone.
std::vector<BridgeGpu> Pair(const std::vector<BridgeGpu>& vendorGpus,
                            const std::vector<unsigned>& vendorBuses, const std::vector<BridgeGpu>& nvmlGpus,
                            const std::vector<unsigned>& nvmlBuses) {
    std::vector<BridgeGpu> paired;
    std::vector<bool> taken(nvmlGpus.size(), false);
    for (std::size_t v = 0; v < vendorGpus.size(); ++v) {
        BridgeGpu gpu = vendorGpus[v];
        std::size_t onBus = 0;
        std::size_t match = 0;
        for (std::size_t n = 0; n < nvmlGpus.size() && vendorBuses[v] != kNoBus; ++n) {
            if (nvmlBuses[n] == vendorBuses[v]) {
                ++onBus;
                match = n;
            }
        }
        if (onBus == 1 && !taken[match]) {
            taken[match] = true;
            gpu.device = nvmlGpus[match].device;
            gpu.thermalDefaultC = nvmlGpus[match].thermalDefaultC;
            gpu.address = nvmlGpus[match].address;
        }
        paired.push_back(gpu);
    }
    for (std::size_t n = 0; n < nvmlGpus.size(); ++n) {
        if (!taken[n]) paired.push_back(nvmlGpus[n]);
    }
    if (paired.size() > static_cast<std::size_t>(kMaxPhysicalGpus)) paired.resize(kMaxPhysicalGpus);
    return paired;
}

}  // namespace

Bridge& Bridge::Instance() {
    static Bridge bridge;
    return bridge;
}

driver::PhysicalGpuHandle Bridge::Handle(std::size_t index) const {
    return reinterpret_cast<PhysicalGpuHandle>(&handleTokens[index]);
}

const BridgeGpu* Bridge::Find(driver::PhysicalGpuHandle handle) const {
    for (std::size_t index = 0; index < gpus_.size(); ++index) {
        if (Handle(index) == handle) return &gpus_[index];
    }
    return nullptr;
}

bool Bridge::FindsGpu() {
    if (!probed_) {
        probed_ = true;
        found_ = Initialize() == kOk;
    }
    return found_;
}

int Bridge::Initialize() {
    Release();
    std::vector<BridgeGpu> vendorGpus = VendorGpus();
    std::vector<BridgeGpu> nvmlGpus = NvmlGpus();
    nvmlFoundGpu_ = !nvmlGpus.empty();
    if (vendorGpus.empty() && nvmlGpus.empty()) {
        Release();
        return kError;
    }
    std::vector<unsigned> vendorBuses;
    auto getBus = vendor_.Function<GetBusIdFn>(kIdGetBusId);
    for (BridgeGpu& gpu : vendorGpus) {
        std::uint32_t bus = 0;
        bool known = getBus && getBus(gpu.vendor, &bus) == kOk;
        vendorBuses.push_back(known ? bus : kNoBus);
        if (known) gpu.address = tune::PciAddress{0, bus, 0, 0};
    }
    std::vector<unsigned> nvmlBuses;
    for (BridgeGpu& gpu : nvmlGpus) {
        gpu.address = NvmlAddress(nvml_.Reads(), gpu.device);
        nvmlBuses.push_back(gpu.address ? gpu.address->bus : kNoBus);
    }
    gpus_ = Pair(vendorGpus, vendorBuses, nvmlGpus, nvmlBuses);
    ready_ = true;
    return kOk;
}

std::vector<BridgeGpu> Bridge::VendorGpus() {
    std::vector<BridgeGpu> gpus;
    if (!vendor_.Open()) return gpus;
    auto initialize = vendor_.Function<InitializeFn>(kIdInitialize);
    auto enumerate = vendor_.Function<EnumPhysicalGpusFn>(kIdEnumPhysicalGpus);
    if (!initialize || !enumerate || initialize() != kOk) return gpus;
    vendorInitialized_ = true;
    PhysicalGpuHandle handles[kMaxPhysicalGpus] = {};
    std::uint32_t count = 0;
    if (enumerate(handles, &count) != kOk) return gpus;
    for (std::uint32_t i = 0; i < count && i < static_cast<std::uint32_t>(kMaxPhysicalGpus); ++i) {
        gpus.push_back({handles[i], nullptr, 0, std::nullopt});
    }
    return gpus;
}

std::vector<BridgeGpu> Bridge::NvmlGpus() {
    std::vector<BridgeGpu> gpus;
    if (!nvml_.Open()) return gpus;
    const NvmlReads& reads = nvml_.Reads();
    if (reads.init() != nvml::kSuccess) return gpus;
    nvmlInitialized_ = true;
    unsigned count = 0;
    if (reads.getCount(&count) != nvml::kSuccess) return gpus;
    for (unsigned i = 0; i < count; ++i) {
        BridgeGpu gpu;
        if (reads.getHandleByIndex(i, &gpu.device) != nvml::kSuccess) continue;
        if (reads.getTemperatureThreshold) {
            reads.getTemperatureThreshold(gpu.device, nvml::kThresholdAcousticCurrent, &gpu.thermalDefaultC);
        }
        gpus.push_back(gpu);
    }
    return gpus;
}

int Bridge::Unload() {
    if (!ready_) return kError;
    Release();
    return kOk;
}

void Bridge::Release() {
    if (vendorInitialized_) {
        if (auto unload = vendor_.Function<UnloadFn>(kIdUnload)) unload();
    }
    if (nvmlInitialized_ && nvml_.Reads().shutdown) nvml_.Reads().shutdown();
    vendorInitialized_ = false;
    nvmlInitialized_ = false;
    ready_ = false;
    gpus_.clear();
}

}  // namespace bridge
