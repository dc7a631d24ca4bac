// The sets: each is journaled whatever its outcome, checked against the limits the queries report, and
// applied and stored only when every entry it carries is allowed.

#include <string>

#include "simgpu/DriverCall.h"
#include "simgpu/DriverCalls.h"
#include "simgpu/Journal.h"
#include "simgpu/SettingLimits.h"

namespace simgpu::calls {

namespace {

using namespace driver;

// Journals the call and hands back its status.
int Finish(const GpuCall& call, const JournalLine& line, int status) {
    call.driver.Journal(line.Finish(status));
    return status;
}

// Applies the entries of a performance-states set to `settings`; false when one of them is not allowed.
bool ApplyPstates(const GpuDescription& gpu, const PerformanceStates20& states, bool version2,
                  JournalLine& line, GpuSettings& settings) {
    bool allowed = true;
    for (std::uint32_t s = 0; s < states.numPstates; ++s) {
        const PstateEntry& state = states.pstates[s];
        std::string prefix = "P" + std::to_string(state.stateId);
        bool p0 = state.stateId == kPstateP0;
        for (std::uint32_t c = 0; c < states.numClocks; ++c) {
            const PstateClockEntry& clock = state.clocks[c];
            line.Add(prefix + ".clock" + std::to_string(clock.domainId), clock.freqDeltaKHz);
            if (p0 && clock.domainId == kClockGraphics && GraphicsOffsetAllowed(gpu, clock.freqDeltaKHz)) {
                settings.graphicsOffsetKHz = clock.freqDeltaKHz;
            } else if (p0 && clock.domainId == kClockMemory && MemoryOffsetAllowed(gpu, clock.freqDeltaKHz)) {
                settings.memoryOffsetKHz = clock.freqDeltaKHz;
            } else {
                allowed = false;
            }
        }
        for (std::uint32_t v = 0; v < states.numBaseVoltages; ++v) {
            const PstateVoltageEntry& voltage = state.baseVoltages[v];
            line.Add(prefix + ".voltage" + std::to_string(voltage.domainId), voltage.voltageDeltaUV);
            if (p0 && voltage.domainId == kVoltageDomainCore &&
                BaseVoltageDeltaAllowed(gpu, voltage.voltageDeltaUV)) {
                settings.baseVoltageDeltaMicrovolts = voltage.voltageDeltaUV;
            } else {
                allowed = false;
            }
        }
    }
    for (std::uint32_t v = 0; version2 && v < states.numOverVoltages; ++v) {
        const PstateVoltageEntry& voltage = states.overVoltages[v];
        line.Add("overvoltage" + std::to_string(voltage.domainId), voltage.voltageDeltaUV);
        if (voltage.domainId == kVoltageDomainCore && OverVoltageDeltaAllowed(gpu, voltage.voltageDeltaUV)) {
            settings.overVoltageDeltaMicrovolts = voltage.voltageDeltaUV;
        } else {
            allowed = false;
        }
    }
    return allowed;
}

}  // namespace

int SetPstates20(PhysicalGpuHandle gpu, PerformanceStates20* states) {
    GpuCall call = BeginGpuCall(kIdSetPstates20, gpu, states, true);
    JournalLine line("SetPstates20", call.index);
    if (states) line.AddHex("version", VersionWord(states));
    if (call.status) return Finish(call, line, call.status);
    const GpuDescription& description = call.driver.Gpu(call.index);
    bool version2 = description.pstatesV2 && VersionWord(states) == kPerformanceStates20V2;
    bool version1 = description.pstatesV1 && VersionWord(states) == kPerformanceStates20V1;
    if (!version1 && !version2) return Finish(call, line, kIncompatibleStructVersion);
    if (states->numPstates > kMaxPstates || states->numClocks > kPstateClocksPerEntry ||
        states->numBaseVoltages > kPstateBaseVoltagesPerEntry ||
        (version2 && states->numOverVoltages > kMaxOverVoltages)) {
        return Finish(call, line, kInvalidArgument);
    }
    GpuSettings settings = call.driver.Settings(call.index);
    bool allowed = ApplyPstates(description, *states, version2, line, settings);
    if (!description.pstatesEditable) return Finish(call, line, kError);
    if (!allowed) return Finish(call, line, kInvalidArgument);
    call.driver.ChangeSettings(call.index, settings);
    return Finish(call, line, kOk);
}

int EnableOverclockedPstates(PhysicalGpuHandle gpu, std::uint32_t enable) {
    GpuCall call = BeginGpuCall(kIdEnableOverclockedPstates, gpu, &enable, false);
    JournalLine line("EnableOverclockedPstates", call.index);
    line.Add("enable", enable);
    return Finish(call, line, call.status);
}

int SetPowerPoliciesStatus(PhysicalGpuHandle gpu, PowerPoliciesStatus* status) {
    GpuCall call = BeginGpuCall(kIdSetPowerPoliciesStatus, gpu, status, true);
    JournalLine line("SetPowerPolicies", call.index);
    if (call.status) return Finish(call, line, call.status);
    if (!VersionIsOneOf(status, {kPowerPoliciesStatusV1})) {
        return Finish(call, line.AddHex("version", VersionWord(status)), kIncompatibleStructVersion);
    }
    if (status->count > kMaxPowerEntries) return Finish(call, line, kInvalidArgument);
    const GpuDescription& description = call.driver.Gpu(call.index);
    GpuSettings settings = call.driver.Settings(call.index);
    bool allowed = true;
    for (int i = 0; i < status->count; ++i) {
        const PowerPolicyStatusEntry& entry = status->entries[i];
        line.Add("policy" + std::to_string(entry.policyId), entry.power);
        if (entry.policyId == kPowerPolicyBoard && PowerTargetAllowed(description, entry.power)) {
            settings.powerTarget = entry.power;
        } else {
            allowed = false;
        }
    }
    if (!description.power.policiesValid) return Finish(call, line, kError);
    if (!allowed) return Finish(call, line, kInvalidArgument);
    call.driver.ChangeSettings(call.index, settings);
    return Finish(call, line, kOk);
}

int SetThermalPoliciesStatus(PhysicalGpuHandle gpu, ThermalPoliciesStatus* status) {
    GpuCall call = BeginGpuCall(kIdSetThermalPoliciesStatus, gpu, status, true);
    JournalLine line("SetThermalPolicies", call.index);
    if (call.status) return Finish(call, line, call.status);
    if (!VersionIsOneOf(status, {kThermalPoliciesStatusV2})) {
        return Finish(call, line.AddHex("version", VersionWord(status)), kIncompatibleStructVersion);
    }
    if (status->count > kMaxThermalPolicies) return Finish(call, line, kInvalidArgument);
    const GpuDescription& description = call.driver.Gpu(call.index);
    GpuSettings settings = call.driver.Settings(call.index);
    bool allowed = true;
    for (int i = 0; i < status->count; ++i) {
        const ThermalPolicyStatusEntry& entry = status->entries[i];
        std::string key = "controller" + std::to_string(entry.controller);
        line.Add(key, entry.target).Add(key + ".flags", entry.flags);
        if (entry.controller == kThermalControllerGpu && ThermalTargetAllowed(description, entry.target)) {
            settings.thermalTarget = entry.target;
            settings.thermalFlags = entry.flags;
        } else {
            allowed = false;
        }
    }
    if (!description.thermal.policiesValid) return Finish(call, line, kError);
    if (!allowed) return Finish(call, line, kInvalidArgument);
    call.driver.ChangeSettings(call.index, settings);
    return Finish(call, line, kOk);
}

// Entry 0 drives the addressed cooler, or every cooler for the index that addresses them all.
int SetCoolerLevels(PhysicalGpuHandle gpu, std::uint32_t coolerIndex, CoolerLevels* levels) {
    GpuCall call = BeginGpuCall(kIdSetCoolerLevels, gpu, levels, true);
    JournalLine line("SetCoolerLevels", call.index);
    line.Add("cooler", coolerIndex);
    if (levels) line.Add("level", levels->coolers[0].level).Add("policy", levels->coolers[0].policy);
    if (call.status) return Finish(call, line, call.status);
    if (!VersionIsOneOf(levels, {kCoolerLevelsV1})) {
        return Finish(call, line.AddHex("version", VersionWord(levels)), kIncompatibleStructVersion);
    }
    const GpuDescription& description = call.driver.Gpu(call.index);
    const CoolerLevel& wanted = levels->coolers[0];
    bool every = coolerIndex == kAllCoolers;
    if ((!every && coolerIndex >= description.coolers.count) || description.coolers.count == 0 ||
        !CoolerSettingAllowed(description, wanted.level, wanted.policy)) {
        return Finish(call, line, kInvalidArgument);
    }
    GpuSettings settings = call.driver.Settings(call.index);
    for (std::uint32_t i = 0; i < description.coolers.count; ++i) {
        if (every || i == coolerIndex) settings.coolers[i] = {wanted.level, wanted.policy};
    }
    call.driver.ChangeSettings(call.index, settings);
    return Finish(call, line, kOk);
}

}  // namespace simgpu::calls
