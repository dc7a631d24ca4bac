#pragma once

// The service's settings: each request is made on the GPU at its PCI address with the GPU layer's own
// operations (the driver calls the tuning program makes), after the value is checked against the limits the
// driver reports. Single-threaded: the GPU layer addresses its selected GPU.

#include <map>
#include <optional>
#include <string>

#include "gpu/GpuAccess.h"
#include "service/protocol/TuneProtocol.h"

class GpuTuner {
public:
    // Loads the driver the way the tuning program does and enumerates the GPUs; false with `error` when
    // there is no driver at all.
    bool Open(std::string& error);

    tune::Answer Apply(const tune::Request& request);
    // Hands the fan of the GPU at `address` back to the driver's automatic control; false when it failed.
    bool HandFanBack(const tune::PciAddress& address);
    // Every GPU's fan; the number of GPUs whose hand-back failed.
    int HandEveryFanBack();

private:
    std::optional<int> IndexOf(const tune::PciAddress& address);
    void Enumerate();

    std::map<std::string, int> indexes_;  // formatted address -> index in g_gpuAccess
};
