#pragma once

// The simulated card of a SimulatedCardFolder, loaded through the program's driver loader and called by
// interface id, as the GPU access layer calls it.

#include <gtest/gtest.h>

#include <cstdint>

#include "gpu/DriverInterface.h"
#include "gpu/DriverLoader.h"
#include "tests/simgpu/SimulatedCardFolder.h"

class LoadedCard {
public:
    explicit LoadedCard(const SimulatedCardFolder& folder) : LoadedCard(folder.LibraryPath()) {}
    // Any driver library of the project's own, such as the real-card bridge.
    explicit LoadedCard(const std::string& library) {
        gpu::UseDriverLibrary(library);
        EXPECT_EQ(gpu::LoadDriverLibrary(), driver::kOk);
    }
    ~LoadedCard() { gpu::UseDriverLibrary(""); }
    LoadedCard(const LoadedCard&) = delete;
    LoadedCard& operator=(const LoadedCard&) = delete;

    template <typename Fn, typename... Args>
    int Call(std::uint32_t id, Args&&... args) const {
        return gpu::CallDriver<Fn>(id, std::forward<Args>(args)...);
    }

    int Initialize() const { return Call<driver::InitializeFn>(driver::kIdInitialize); }
    int Unload() const { return Call<driver::UnloadFn>(driver::kIdUnload); }

    // The handle of GPU `index` as the driver enumerates it; null when there is no such GPU.
    driver::PhysicalGpuHandle Gpu(std::uint32_t index = 0) const {
        driver::PhysicalGpuHandle handles[driver::kMaxPhysicalGpus] = {};
        std::uint32_t count = 0;
        if (Call<driver::EnumPhysicalGpusFn>(driver::kIdEnumPhysicalGpus, handles, &count) != driver::kOk) {
            return nullptr;
        }
        return index < count ? handles[index] : nullptr;
    }
};

// A zero-filled driver structure carrying `version`.
template <typename Structure>
Structure Versioned(std::uint32_t version) {
    Structure structure{};
    structure.version = version;
    return structure;
}

// Calls the tests make often, each expecting the card to answer kOk.
namespace card_calls {

inline driver::ThermalSettings Thermal(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    auto settings = Versioned<driver::ThermalSettings>(driver::kThermalSettingsV2);
    settings.count = driver::kMaxThermalSensors;
    EXPECT_EQ(card.Call<driver::GetThermalSettingsFn>(driver::kIdGetThermalSettings, gpu,
                                                      driver::kAllThermalSensors, &settings),
              driver::kOk);
    return settings;
}

inline driver::CoolerSettings Coolers(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    auto coolers = Versioned<driver::CoolerSettings>(driver::kCoolerSettingsV3);
    EXPECT_EQ(card.Call<driver::GetCoolerSettingsFn>(driver::kIdGetCoolerSettings, gpu, driver::kAllCoolers,
                                                     &coolers),
              driver::kOk);
    return coolers;
}

inline std::uint32_t Tachometer(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    std::uint32_t rpm = 0;
    EXPECT_EQ(card.Call<driver::GetTachReadingFn>(driver::kIdGetTachReading, gpu, &rpm), driver::kOk);
    return rpm;
}

inline std::uint32_t PowerUse(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    auto status = Versioned<driver::PowerTopologyStatus>(driver::kPowerTopologyStatusV1);
    status.count = 1;
    EXPECT_EQ(card.Call<driver::GetPowerTopologyStatusFn>(driver::kIdGetPowerTopologyStatus, gpu, &status),
              driver::kOk);
    return status.entries[0].power;
}

inline driver::ClockFrequencies Clocks(const LoadedCard& card, driver::PhysicalGpuHandle gpu,
                                       std::uint32_t type) {
    auto clocks = Versioned<driver::ClockFrequencies>(driver::kClockFrequenciesV2);
    clocks.clockType = type;
    EXPECT_EQ(card.Call<driver::GetAllClockFrequenciesFn>(driver::kIdGetAllClockFrequencies, gpu, &clocks),
              driver::kOk);
    return clocks;
}

inline driver::PerformanceStates20 Pstates(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    auto states = Versioned<driver::PerformanceStates20>(driver::kPerformanceStates20V2);
    EXPECT_EQ(card.Call<driver::GetPstates20Fn>(driver::kIdGetPstates20, gpu, &states), driver::kOk);
    return states;
}

inline int SetCoolers(const LoadedCard& card, driver::PhysicalGpuHandle gpu, std::uint32_t level,
                      std::uint32_t policy) {
    auto levels = Versioned<driver::CoolerLevels>(driver::kCoolerLevelsV1);
    levels.coolers[0] = {level, policy};
    return card.Call<driver::SetCoolerLevelsFn>(driver::kIdSetCoolerLevels, gpu, driver::kAllCoolers,
                                                &levels);
}

inline int SetPower(const LoadedCard& card, driver::PhysicalGpuHandle gpu, std::uint32_t power) {
    auto status = Versioned<driver::PowerPoliciesStatus>(driver::kPowerPoliciesStatusV1);
    status.count = 1;
    status.entries[0].policyId = driver::kPowerPolicyBoard;
    status.entries[0].power = power;
    return card.Call<driver::SetPowerPoliciesStatusFn>(driver::kIdSetPowerPoliciesStatus, gpu, &status);
}

inline std::uint32_t PowerTarget(const LoadedCard& card, driver::PhysicalGpuHandle gpu) {
    auto status = Versioned<driver::PowerPoliciesStatus>(driver::kPowerPoliciesStatusV1);
    status.count = 1;
    EXPECT_EQ(card.Call<driver::GetPowerPoliciesStatusFn>(driver::kIdGetPowerPoliciesStatus, gpu, &status),
              driver::kOk);
    return status.entries[0].power;
}

inline int SetThermal(const LoadedCard& card, driver::PhysicalGpuHandle gpu, std::int32_t target,
                      std::uint8_t flags) {
    auto status = Versioned<driver::ThermalPoliciesStatus>(driver::kThermalPoliciesStatusV2);
    status.count = 1;
    status.entries[0].controller = driver::kThermalControllerGpu;
    status.entries[0].target = target;
    status.entries[0].flags = flags;
    return card.Call<driver::SetThermalPoliciesStatusFn>(driver::kIdSetThermalPoliciesStatus, gpu, &status);
}

// A version-1 set of P0 with one clock delta.
inline int SetClockDelta(const LoadedCard& card, driver::PhysicalGpuHandle gpu, std::uint32_t domain,
                         std::int32_t deltaKHz) {
    auto states = Versioned<driver::PerformanceStates20>(driver::kPerformanceStates20V1);
    states.numPstates = 1;
    states.numClocks = 1;
    states.pstates[0].clocks[0].domainId = domain;
    states.pstates[0].clocks[0].freqDeltaKHz = deltaKHz;
    return card.Call<driver::SetPstates20Fn>(driver::kIdSetPstates20, gpu, &states);
}

}  // namespace card_calls
