#include "Zentrovia/fan/GpuFanDevice.h"

#include "gpu/GpuAccess.h"

std::optional<int> GpuFanDevice::ReadTemperature() {
    TemperatureState temperature{};
    if (!ReadGpuTemperature(temperature)) return std::nullopt;
    return temperature.current;
}

void GpuFanDevice::SetLevel(int percent) { SetFanLevel(percent); }

void GpuFanDevice::RestoreDefault() { RestoreFanDefault(); }
