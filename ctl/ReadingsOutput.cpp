#include "ctl/ReadingsOutput.h"

#include <cstdio>

#include "ctl/Formatting.h"

namespace {

std::string Shown(const GpuSnapshot& gpu, std::size_t quantity, const char* absent) {
    const auto& value = gpu.values[quantity];
    return value ? NumberText(ShownValue(kQuantities[quantity], *value)) : absent;
}

}  // namespace

std::string StatusTable(const std::vector<GpuSnapshot>& gpus) {
    std::string table;
    for (const GpuSnapshot& gpu : gpus) {
        if (!table.empty()) table += "\n";
        table += "GPU " + std::to_string(gpu.index) + "  " + gpu.name + "  " + gpu.pciAddress + "\n";
        for (std::size_t q = 0; q < kQuantityCount; ++q) {
            const std::string value = Shown(gpu, q, "n/a");
            char line[128];
            std::snprintf(line, sizeof(line), "  %-24s %10s %s\n", kQuantities[q].label, value.c_str(),
                          gpu.values[q] ? kQuantities[q].unit : "");
            table += line;
        }
    }
    return table;
}

std::string StatusJson(const std::vector<GpuSnapshot>& gpus) {
    std::string json = "{\"gpus\":[";
    for (std::size_t i = 0; i < gpus.size(); ++i) {
        const GpuSnapshot& gpu = gpus[i];
        if (i > 0) json += ",";
        json += "{\"index\":" + std::to_string(gpu.index) + ",\"name\":" + JsonString(gpu.name) +
                ",\"pci_address\":" + JsonString(gpu.pciAddress);
        for (std::size_t q = 0; q < kQuantityCount; ++q) {
            json += ",\"" + std::string(kQuantities[q].key) + "\":" + Shown(gpu, q, "null");
        }
        json += "}";
    }
    return json + "]}\n";
}

std::string WatchLine(const std::string& time, const GpuSnapshot& gpu) {
    std::string line = time + " gpu=" + std::to_string(gpu.index);
    for (std::size_t q = 0; q < kQuantityCount; ++q) {
        line += " " + std::string(kQuantities[q].key) + "=" + Shown(gpu, q, "n/a");
    }
    return line + "\n";
}

std::string CsvHeader() {
    std::string header = "time,gpu,pci_address";
    for (const QuantityName& name : kQuantities) header += "," + std::string(name.key);
    return header + "\r\n";
}

std::string CsvRow(const std::string& time, const GpuSnapshot& gpu) {
    std::string row = time + "," + std::to_string(gpu.index) + "," + CsvField(gpu.pciAddress);
    for (std::size_t q = 0; q < kQuantityCount; ++q) row += "," + Shown(gpu, q, "");
    return row + "\r\n";
}
