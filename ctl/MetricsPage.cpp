#include "ctl/MetricsPage.h"

#include <cmath>

#include "ctl/Formatting.h"

namespace {

std::string LabelValue(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '"')
            escaped += "\\\"";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

std::string Labels(const GpuSnapshot& gpu) {
    return "{gpu=\"" + LabelValue(gpu.pciAddress) + "\",name=\"" + LabelValue(gpu.name) + "\"}";
}

std::string FamilyHeader(const char* metric, const char* help, const char* type) {
    return std::string("# HELP ") + metric + " " + help + "\n# TYPE " + metric + " " + type + "\n";
}

}  // namespace

// Multiplying by a fraction such as 0.01 would give 0.5700000000000001 for 57 %; dividing gives 0.57.
double BaseValue(const QuantityName& name, std::int64_t stored) {
    const double value = static_cast<double>(stored);
    return name.basePer >= 1 ? value * name.basePer : value / std::round(1 / name.basePer);
}

std::string MetricsPage::Update(const std::vector<GpuSnapshot>& gpus) {
    std::string page;
    for (std::size_t q = 0; q < kQuantityCount; ++q) {
        const QuantityName& name = kQuantities[q];
        std::string samples;
        for (const GpuSnapshot& gpu : gpus) {
            if (gpu.values[q]) {
                samples +=
                    name.metric + Labels(gpu) + " " + NumberText(BaseValue(name, *gpu.values[q])) + "\n";
            }
        }
        if (!samples.empty()) page += FamilyHeader(name.metric, name.help, "gauge") + samples;
    }
    page += FamilyHeader("zentrovia_read_errors_total", "Driver readings that failed and were left out.",
                         "counter");
    for (const GpuSnapshot& gpu : gpus) {
        std::uint64_t& errors = readErrors_[gpu.index];
        errors += static_cast<std::uint64_t>(gpu.failedReadings);
        page += "zentrovia_read_errors_total" + Labels(gpu) + " " + std::to_string(errors) + "\n";
    }
    return page;
}
