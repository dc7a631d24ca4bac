#include "simgpu/StateFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/AtomicFile.h"
#include "simgpu/SettingLimits.h"

namespace simgpu {

namespace {

// One stored value: its key, where it lives in the settings, and whether a value fits the described GPU.
struct StoredField {
    std::string key;
    std::function<std::int64_t(const GpuSettings&)> get;
    std::function<void(GpuSettings&, std::int64_t)> set;
    std::function<bool(const GpuDescription&, std::int64_t)> fits;
};

std::vector<StoredField> MakeFields() {
    std::vector<StoredField> fields = {
        {"graphicsOffsetKHz", [](const GpuSettings& s) { return s.graphicsOffsetKHz; },
         [](GpuSettings& s, std::int64_t v) { s.graphicsOffsetKHz = static_cast<std::int32_t>(v); },
         GraphicsOffsetAllowed},
        {"memoryOffsetKHz", [](const GpuSettings& s) { return s.memoryOffsetKHz; },
         [](GpuSettings& s, std::int64_t v) { s.memoryOffsetKHz = static_cast<std::int32_t>(v); },
         MemoryOffsetAllowed},
        {"baseVoltageDeltaMicrovolts", [](const GpuSettings& s) { return s.baseVoltageDeltaMicrovolts; },
         [](GpuSettings& s, std::int64_t v) { s.baseVoltageDeltaMicrovolts = static_cast<std::int32_t>(v); },
         BaseVoltageDeltaAllowed},
        {"overVoltageDeltaMicrovolts", [](const GpuSettings& s) { return s.overVoltageDeltaMicrovolts; },
         [](GpuSettings& s, std::int64_t v) { s.overVoltageDeltaMicrovolts = static_cast<std::int32_t>(v); },
         OverVoltageDeltaAllowed},
        {"powerTarget", [](const GpuSettings& s) { return s.powerTarget; },
         [](GpuSettings& s, std::int64_t v) { s.powerTarget = static_cast<std::uint32_t>(v); },
         PowerTargetAllowed},
        {"thermalTarget", [](const GpuSettings& s) { return s.thermalTarget; },
         [](GpuSettings& s, std::int64_t v) { s.thermalTarget = static_cast<std::int32_t>(v); },
         ThermalTargetAllowed},
        {"thermalFlags", [](const GpuSettings& s) { return s.thermalFlags; },
         [](GpuSettings& s, std::int64_t v) { s.thermalFlags = static_cast<std::uint32_t>(v); },
         [](const GpuDescription&, std::int64_t v) { return v >= 0 && v <= 255; }},
    };
    for (int i = 0; i < kCoolerSlots; ++i) {
        fields.push_back(
            {"coolerLevel" + std::to_string(i), [i](const GpuSettings& s) { return s.coolers[i].level; },
             [i](GpuSettings& s, std::int64_t v) { s.coolers[i].level = static_cast<std::uint32_t>(v); },
             [](const GpuDescription& gpu, std::int64_t v) {
                 return v >= gpu.coolers.minLevel && v <= gpu.coolers.maxLevel;
             }});
        fields.push_back(
            {"coolerPolicy" + std::to_string(i), [i](const GpuSettings& s) { return s.coolers[i].policy; },
             [i](GpuSettings& s, std::int64_t v) { s.coolers[i].policy = static_cast<std::uint32_t>(v); },
             CoolerPolicyKnown});
    }
    return fields;
}

const std::vector<StoredField>& Fields() {
    static const std::vector<StoredField> fields = MakeFields();
    return fields;
}

const std::map<std::string, const StoredField*>& FieldsByKey() {
    static const std::map<std::string, const StoredField*> byKey = [] {
        std::map<std::string, const StoredField*> fields;
        for (const StoredField& field : Fields()) fields.emplace(field.key, &field);
        return fields;
    }();
    return byKey;
}

bool ParseNumber(const std::string& text, std::int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

}  // namespace

std::vector<GpuSettings> LoadState(const std::string& path, const std::vector<GpuDescription>& gpus) {
    std::ifstream in(path);
    return ParseState(in, path, gpus);
}

std::vector<GpuSettings> ParseState(std::istream& in, const std::string& source,
                                    const std::vector<GpuDescription>& gpus) {
    std::vector<GpuSettings> settings;
    for (const GpuDescription& gpu : gpus) settings.push_back(DefaultSettings(gpu));
    if (!in) return settings;
    const auto& fields = FieldsByKey();
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        unsigned index = 0;
        int keyStart = 0;
        std::size_t equals = line.find('=');
        bool understood = false;
        if (std::sscanf(line.c_str(), "gpu%u.%n", &index, &keyStart) == 1 && keyStart > 0 &&
            equals != std::string::npos && index < gpus.size()) {
            const auto field = fields.find(line.substr(keyStart, equals - keyStart));
            std::int64_t value = 0;
            if (field != fields.end() && ParseNumber(line.substr(equals + 1), value) &&
                field->second->fits(gpus[index], value)) {
                field->second->set(settings[index], value);
                understood = true;
            }
        }
        if (!understood) std::fprintf(stderr, "simgpu: %s: dropped \"%s\"\n", source.c_str(), line.c_str());
    }
    return settings;
}

bool SaveState(const std::string& path, const std::vector<GpuSettings>& settings) {
    return platform::ReplaceFileAtomically(path, StateText(settings));
}

std::string StateText(const std::vector<GpuSettings>& settings) {
    const std::vector<StoredField>& fields = Fields();
    std::ostringstream out;
    for (std::size_t index = 0; index < settings.size(); ++index) {
        for (const StoredField& field : fields) {
            out << "gpu" << index << '.' << field.key << '=' << field.get(settings[index]) << '\n';
        }
    }
    return out.str();
}

}  // namespace simgpu
