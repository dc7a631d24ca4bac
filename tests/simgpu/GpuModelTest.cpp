// The card's readings at a moment do not depend on how often it was read before.

#include <gtest/gtest.h>

#include "simgpu/GpuModel.h"

namespace {

void ExpectSameReadings(const simgpu::Readings& a, const simgpu::Readings& b) {
    EXPECT_NEAR(a.temperatureC, b.temperatureC, 1e-9);
    EXPECT_EQ(a.gpuLoad, b.gpuLoad);
    EXPECT_EQ(a.graphicsKHz, b.graphicsKHz);
    EXPECT_EQ(a.powerUse, b.powerUse);
    EXPECT_EQ(a.coolerLevels, b.coolerLevels);
    EXPECT_EQ(a.rpm, b.rpm);
}

}  // namespace

TEST(GpuModel, ReadingsDoNotDependOnHowOftenTheCardIsRead) {
    simgpu::GpuDescription gpu;  // the default card: 20 s idle, 40 s loaded, driver's fan curve
    simgpu::GpuSettings settings = simgpu::DefaultSettings(gpu);

    struct Case {
        double seconds;
        double readEvery;
    };
    // The last case lies beyond fifty time constants, where a single late read skips the forgotten past.
    for (Case span : {Case{45.3, 0.137}, Case{59.95, 0.05}, Case{1200, 0.3}}) {
        SCOPED_TRACE(span.seconds);
        simgpu::GpuModel often(gpu, settings);
        simgpu::GpuModel once(gpu, settings);
        for (double t = 0; t < span.seconds; t += span.readEvery) often.AdvanceTo(t, settings);
        often.AdvanceTo(span.seconds, settings);
        once.AdvanceTo(span.seconds, settings);
        ExpectSameReadings(often.Read(settings), once.Read(settings));
    }
}

TEST(GpuModel, TheLoadPatternHeatsAndCoolsTheCard) {
    simgpu::GpuDescription gpu;
    simgpu::GpuSettings settings = simgpu::DefaultSettings(gpu);
    simgpu::GpuModel model(gpu, settings);
    double idle = model.Read(settings).temperatureC;
    model.AdvanceTo(59.9, settings);  // the end of the loaded step
    simgpu::Readings loaded = model.Read(settings);
    EXPECT_EQ(loaded.gpuLoad, 98u);
    EXPECT_GT(loaded.temperatureC, idle + 10);
    EXPECT_GT(loaded.coolerLevels[0], gpu.coolers.minLevel);
    model.AdvanceTo(79.9, settings);  // the end of the next idle step
    EXPECT_LT(model.Read(settings).temperatureC, loaded.temperatureC);
}
