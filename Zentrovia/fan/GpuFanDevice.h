#pragma once

#include <set>

#include "Zentrovia/fan/FanController.h"

// The selected GPU's cooler through the GPU access layer. It remembers every GPU whose fan it set, since the
// user may pick another GPU in the meantime and each of those fans stays fixed until it is handed back.
class GpuFanDevice : public FanDevice {
public:
    std::optional<int> ReadTemperature() override;
    void SetLevel(int percent) override;
    void RestoreDefault() override;

    // Close time: hands back the selected GPU's fan and every fan this device set, leaving the selected GPU
    // selected. True only when each hand-back succeeded; a fan whose hand-back failed is still remembered.
    bool HandEveryFanBack();

private:
    std::set<int> fixedGpus_;
};
