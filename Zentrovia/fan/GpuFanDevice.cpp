#include "Zentrovia/fan/GpuFanDevice.h"

#include "Zentrovia/gpu/GpuAccess.h"

std::optional<int> GpuFanDevice::ReadTemperature() {
    TemperatureState temperature{};
    // The reading returns the current temperature on success and a status otherwise; a failed reading
    // leaves the record as it was, so only a result equal to the filled field is a temperature.
    const int result = ReadGpuTemperature(temperature);
    if (result != temperature.current) return std::nullopt;
    return result;
}

void GpuFanDevice::SetLevel(int percent) { SetFanLevel(percent); }

void GpuFanDevice::RestoreDefault() { RestoreFanDefault(); }
