#pragma once

#include "Zentrovia/fan/FanController.h"

// The selected GPU's cooler through the GPU access layer.
class GpuFanDevice : public FanDevice {
public:
    std::optional<int> ReadTemperature() override;
    void SetLevel(int percent) override;
    void RestoreDefault() override;
};
