#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Zentrovia/gpu/DriverLoader.h"
#include "Zentrovia/gpu/GpuAccess.h"
#include "tests/simgpu/SimulatedCardFolder.h"

// An idle card with pinned readings; the idle voltage lies 500 µV above a whole millivolt.
inline const std::string kIdleCard = R"(<SimulatedCards>
  <Gpu>
    <Memory sizeMB="4096" usedMB="612"/>
    <GraphicsClock idleKHz="135000"/>
    <MemoryClock idleKHz="405000"/>
    <Voltage idleMicrovolts="856500"/>
    <Power idleUse="8000"/>
    <Frozen temperatureC="55" gpu="2" memory="1"/>
  </Gpu>
</SimulatedCards>
)";

// The global GPU record connected to a simulated card of its own for the length of one test.
class SimulatedCardSession {
public:
    // `description` replaces the card description when it is not empty.
    explicit SimulatedCardSession(const std::string& card, const std::string& description = {})
        : card_(card) {
        if (!description.empty()) card_.WriteDescription(description);
        gpu::UseDriverLibrary(card_.LibraryPath());
        EXPECT_EQ(InitGpuAccess(g_gpuAccess), GpuInitResult::Running);
        EXPECT_EQ(g_gpuAccess.gpuCount, 1);
    }
    ~SimulatedCardSession() {
        ReleaseGpuAccess();
        gpu::UseDriverLibrary({});
    }
    SimulatedCardSession(const SimulatedCardSession&) = delete;
    SimulatedCardSession& operator=(const SimulatedCardSession&) = delete;

private:
    SimulatedCardFolder card_;
};
