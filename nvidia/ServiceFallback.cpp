#include "nvidia/ServiceFallback.h"

#include <cstdio>

namespace bridge {

namespace {

using namespace driver;
using tune::Operation;
using tune::Request;

constexpr std::int32_t kKHzPerMHz = 1000;
constexpr std::uint32_t kPowerSharePerPercent = 1000;

}  // namespace

int ServiceFallback::Send(const Request& request) {
    tune::Answer answer = client_.Send(request);
    switch (answer.kind) {
        case tune::AnswerKind::Ok: refusal_.clear(); return kOk;
        case tune::AnswerKind::Driver: return answer.status;
        case tune::AnswerKind::Denied:
        case tune::AnswerKind::Error: break;
    }
    if (refusal_.empty())
        std::fprintf(stderr, "zentrovia-nvidia: the setting was not made: %s\n", answer.reason.c_str());
    refusal_ = answer.reason;
    return kInvalidUserPrivilege;
}

int ServiceFallback::SetPstates20(const tune::PciAddress& gpu, const PerformanceStates20* states) {
    if (states == nullptr) return kInvalidArgument;
    bool version2 = states->version == kPerformanceStates20V2;
    std::uint32_t clocks = states->numPstates == 1 ? states->numClocks : 0;
    std::uint32_t baseVoltages = states->numPstates == 1 ? states->numBaseVoltages : 0;
    std::uint32_t overVoltages = version2 ? states->numOverVoltages : 0;
    if (clocks + baseVoltages + overVoltages != 1 || (states->numPstates > 1) ||
        (states->numPstates == 1 && states->pstates[0].stateId != kPstateP0)) {
        return kInvalidArgument;
    }
    Request request{Operation::GraphicsClockOffset, gpu, 0, false};
    if (clocks == 1) {
        const PstateClockEntry& clock = states->pstates[0].clocks[0];
        if (clock.domainId != kClockGraphics && clock.domainId != kClockMemory) return kInvalidArgument;
        if (clock.freqDeltaKHz % kKHzPerMHz != 0) return kInvalidArgument;
        request.operation =
            clock.domainId == kClockGraphics ? Operation::GraphicsClockOffset : Operation::MemoryClockOffset;
        request.value = clock.freqDeltaKHz / kKHzPerMHz;
    } else {
        const PstateVoltageEntry& voltage =
            baseVoltages == 1 ? states->pstates[0].baseVoltages[0] : states->overVoltages[0];
        if (voltage.domainId != kVoltageDomainCore) return kInvalidArgument;
        request.operation = baseVoltages == 1 ? Operation::BaseVoltageDelta : Operation::OverVoltageDelta;
        request.value = voltage.voltageDeltaUV;
    }
    return Send(request);
}

int ServiceFallback::SetPowerPoliciesStatus(const tune::PciAddress& gpu, const PowerPoliciesStatus* status) {
    if (status == nullptr || status->count != 1 || status->entries[0].policyId != kPowerPolicyBoard ||
        status->entries[0].power % kPowerSharePerPercent != 0) {
        return kInvalidArgument;
    }
    return Send({Operation::PowerTarget, gpu, status->entries[0].power / kPowerSharePerPercent, false});
}

int ServiceFallback::SetThermalPoliciesStatus(const tune::PciAddress& gpu,
                                              const ThermalPoliciesStatus* status) {
    if (status == nullptr || status->count != 1 || status->entries[0].controller != kThermalControllerGpu) {
        return kInvalidArgument;
    }
    return Send(
        {Operation::TemperatureTarget, gpu, status->entries[0].target, (status->entries[0].flags & 1) != 0});
}

// The service drives every fan of a GPU at once, as the GPU layer does.
int ServiceFallback::SetCoolerLevels(const tune::PciAddress& gpu, std::uint32_t coolerIndex,
                                     const CoolerLevels* levels) {
    if (levels == nullptr || coolerIndex != kAllCoolers) return kInvalidArgument;
    const CoolerLevel& wanted = levels->coolers[0];
    if (wanted.policy == kCoolerPolicyDriverDefault) return Send({Operation::FanAuto, gpu, 0, false});
    if (wanted.policy != kCoolerPolicyFixedLevel || wanted.level > 100) return kInvalidArgument;
    return Send({Operation::FanLevel, gpu, wanted.level, holdFanLevels_});
}

}  // namespace bridge
