#pragma once

// The readings the command line shows, once: how each is named in the table, in JSON and CSV, and in the
// metrics, and how its stored number becomes the number shown and the metric's base unit. Status, watch and
// metrics all walk this one table.

#include <array>
#include <cstddef>

enum class Quantity {
    Temperature,
    TemperatureTarget,
    GraphicsClock,
    MemoryClock,
    ShaderClock,
    GraphicsOffset,
    MemoryOffset,
    GpuUsage,
    FrameBufferUsage,
    MemoryUsed,
    MemoryFree,
    Voltage,
    FanLevel,
    FanSpeed,
    PowerUsage,
    PowerTarget,
};
inline constexpr std::size_t kQuantityCount = 16;

struct QuantityName {
    const char* key;    // JSON key and CSV column, with the unit shown
    const char* label;  // table line
    const char* unit;   // table unit
    double shownPer;    // stored number / shownPer = the number shown
    const char* metric;
    const char* help;
    double basePer;  // stored number * basePer = the metric's value in its base unit
};

// In Quantity order.
inline constexpr std::array<QuantityName, kQuantityCount> kQuantities = {{
    {"temperature_c", "Temperature", "C", 1, "zentrovia_temperature_celsius", "GPU temperature.", 1},
    {"temperature_target_c", "Temperature target", "C", 1, "zentrovia_temperature_target_celsius",
     "GPU temperature target of the thermal policy.", 1},
    {"graphics_clock_mhz", "Graphics clock", "MHz", 1, "zentrovia_graphics_clock_hertz",
     "Current graphics clock.", 1e6},
    {"memory_clock_mhz", "Memory clock", "MHz", 1, "zentrovia_memory_clock_hertz", "Current memory clock.",
     1e6},
    {"shader_clock_mhz", "Shader clock", "MHz", 1, "zentrovia_shader_clock_hertz",
     "Current processor (shader) clock.", 1e6},
    {"graphics_offset_mhz", "Graphics clock offset", "MHz", 1, "zentrovia_graphics_clock_offset_hertz",
     "Graphics clock setting less the base clock.", 1e6},
    {"memory_offset_mhz", "Memory clock offset", "MHz", 1, "zentrovia_memory_clock_offset_hertz",
     "Memory clock setting less the base memory clock.", 1e6},
    {"gpu_usage_percent", "GPU usage", "%", 1, "zentrovia_gpu_utilization_ratio", "GPU utilisation.", 0.01},
    {"framebuffer_usage_percent", "Frame buffer usage", "%", 1, "zentrovia_framebuffer_utilization_ratio",
     "Frame buffer (memory controller) utilisation.", 0.01},
    {"memory_used_mib", "Video memory used", "MiB", 1048576, "zentrovia_memory_used_bytes",
     "Dedicated video memory in use.", 1},
    {"memory_free_mib", "Video memory free", "MiB", 1048576, "zentrovia_memory_free_bytes",
     "Dedicated video memory free.", 1},
    {"voltage_mv", "Core voltage", "mV", 1000, "zentrovia_voltage_volts", "GPU core voltage.", 1e-6},
    {"fan_level_percent", "Fan level", "%", 1, "zentrovia_fan_level_ratio", "Fan level of the coolers.",
     0.01},
    {"fan_speed_rpm", "Fan speed", "RPM", 1, "zentrovia_fan_speed_rpm", "Fan tachometer reading.", 1},
    {"power_usage_percent", "Power usage", "%", 1, "zentrovia_power_usage_ratio",
     "Power in use, as a share of the board's rated power.", 0.01},
    {"power_target_percent", "Power target", "%", 1, "zentrovia_power_target_ratio",
     "Power allowed, as a share of the board's rated power.", 0.01},
}};

constexpr const QuantityName& NameOf(Quantity quantity) {
    return kQuantities[static_cast<std::size_t>(quantity)];
}
