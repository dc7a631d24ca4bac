#include "Zentrovia/fan/GpuFanDevice.h"

#include "gpu/GpuAccess.h"

std::optional<int> GpuFanDevice::ReadTemperature() {
    TemperatureState temperature{};
    if (!ReadGpuTemperature(temperature)) return std::nullopt;
    return temperature.current;
}

// Remembered even when the set fails: a refused or half-done set may still have fixed the fan.
void GpuFanDevice::SetLevel(int percent) {
    fixedGpus_.insert(g_gpuAccess.selectedGpu);
    SetFanLevel(percent);
}

void GpuFanDevice::RestoreDefault() {
    if (RestoreFanDefault()) fixedGpus_.erase(g_gpuAccess.selectedGpu);
}

bool GpuFanDevice::HandEveryFanBack() {
    const int selected = g_gpuAccess.selectedGpu;
    std::set<int> gpus = fixedGpus_;
    gpus.insert(selected);
    bool allHandedBack = true;
    for (int gpu : gpus) {
        g_gpuAccess.selectedGpu = gpu;
        if (RestoreFanDefault()) {
            fixedGpus_.erase(gpu);
        } else {
            allHandedBack = false;
        }
    }
    g_gpuAccess.selectedGpu = selected;
    return allHandedBack;
}
