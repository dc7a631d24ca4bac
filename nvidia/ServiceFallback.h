#pragma once

// The bridge's client side of zentroviad: a setting that the driver refused for want of rights is sent to the
// service as the one request it stands for, and the service's answer becomes the driver status the caller
// gets. A set the protocol cannot carry whole (more than one entry, a fraction of a MHz or of a percent) is
// refused as an invalid argument instead of being sent in part.

#include <cstdint>
#include <string>

#include "gpu/DriverInterface.h"
#include "service/protocol/TuneClient.h"

namespace bridge {

class ServiceFallback {
public:
    int SetPstates20(const tune::PciAddress& gpu, const driver::PerformanceStates20* states);
    int SetPowerPoliciesStatus(const tune::PciAddress& gpu, const driver::PowerPoliciesStatus* status);
    int SetThermalPoliciesStatus(const tune::PciAddress& gpu, const driver::ThermalPoliciesStatus* status);
    int SetCoolerLevels(const tune::PciAddress& gpu, std::uint32_t coolerIndex,
                        const driver::CoolerLevels* levels);

    void HoldFanLevels() { holdFanLevels_ = true; }
    // The reason of the last refusal for want of rights that the service did not overturn; empty when none.
    const std::string& RefusalReason() const { return refusal_; }

private:
    int Send(const tune::Request& request);

    tune::TuneClient client_;
    bool holdFanLevels_ = false;
    std::string refusal_;
};

}  // namespace bridge
