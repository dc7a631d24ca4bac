#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "tests/nvidia/FakeNvmlDevice.h"

namespace fakenvml {

namespace {

using Setter = std::function<bool(FakeDevice&, const std::string&)>;

template <typename Number>
Setter NumberField(Number FakeDevice::*field) {
    return [field](FakeDevice& device, const std::string& text) {
        char* end = nullptr;
        errno = 0;
        long long value = std::strtoll(text.c_str(), &end, 0);
        if (text.empty() || *end != '\0' || errno != 0) return false;
        device.*field = static_cast<Number>(value);
        return true;
    };
}

Setter TextField(std::string FakeDevice::*field) {
    return [field](FakeDevice& device, const std::string& text) {
        device.*field = text;
        return true;
    };
}

const std::map<std::string, Setter>& DeviceKeys() {
    static const std::map<std::string, Setter> keys = {
        {"name", TextField(&FakeDevice::name)},
        {"vbios", TextField(&FakeDevice::vbios)},
        {"domain", NumberField(&FakeDevice::domain)},
        {"bus", NumberField(&FakeDevice::bus)},
        {"memoryTotalMB", NumberField(&FakeDevice::memoryTotalMB)},
        {"memoryUsedMB", NumberField(&FakeDevice::memoryUsedMB)},
        {"busWidth", NumberField(&FakeDevice::busWidth)},
        {"graphicsMHz", NumberField(&FakeDevice::graphicsMHz)},
        {"memoryMHz", NumberField(&FakeDevice::memoryMHz)},
        {"smMHz", NumberField(&FakeDevice::smMHz)},
        {"baseGraphicsMHz", NumberField(&FakeDevice::baseGraphicsMHz)},
        {"baseMemoryMHz", NumberField(&FakeDevice::baseMemoryMHz)},
        {"boostGraphicsMHz", NumberField(&FakeDevice::boostGraphicsMHz)},
        {"boostMemoryMHz", NumberField(&FakeDevice::boostMemoryMHz)},
        {"gpuLoad", NumberField(&FakeDevice::gpuLoad)},
        {"memoryLoad", NumberField(&FakeDevice::memoryLoad)},
        {"temperatureC", NumberField(&FakeDevice::temperatureC)},
        {"acousticMinC", NumberField(&FakeDevice::acousticMinC)},
        {"acousticC", NumberField(&FakeDevice::acousticC)},
        {"acousticMaxC", NumberField(&FakeDevice::acousticMaxC)},
        {"powerUseMW", NumberField(&FakeDevice::powerUseMW)},
        {"powerDefaultMW", NumberField(&FakeDevice::powerDefaultMW)},
        {"powerMinMW", NumberField(&FakeDevice::powerMinMW)},
        {"powerMaxMW", NumberField(&FakeDevice::powerMaxMW)},
        {"powerLimitMW", NumberField(&FakeDevice::powerLimitMW)},
        {"fans", NumberField(&FakeDevice::fans)},
        {"fanMinPercent", NumberField(&FakeDevice::fanMinPercent)},
        {"fanMaxPercent", NumberField(&FakeDevice::fanMaxPercent)},
        {"fanDefaultPercent", NumberField(&FakeDevice::fanDefaultPercent)},
        {"fanRpm", NumberField(&FakeDevice::fanRpm)},
        {"graphicsOffsetMHz", NumberField(&FakeDevice::graphicsOffsetMHz)},
        {"graphicsOffsetMinMHz", NumberField(&FakeDevice::graphicsOffsetMinMHz)},
        {"graphicsOffsetMaxMHz", NumberField(&FakeDevice::graphicsOffsetMaxMHz)},
        {"memoryOffsetMHz", NumberField(&FakeDevice::memoryOffsetMHz)},
        {"memoryOffsetMinMHz", NumberField(&FakeDevice::memoryOffsetMinMHz)},
        {"memoryOffsetMaxMHz", NumberField(&FakeDevice::memoryOffsetMaxMHz)},
        {"clockOffsetsCall", NumberField(&FakeDevice::clockOffsetsCall)},
        {"setStatus", NumberField(&FakeDevice::setStatus)},
        {"onlySetRefused", NumberField(&FakeDevice::onlySetRefused)},
        {"rootOnly", NumberField(&FakeDevice::rootOnly)},
    };
    return keys;
}

}  // namespace

bool ReadDescription(const std::string& path, FakeSystem& system, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    system = {};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') continue;
        if (line == "device") {
            system.devices.emplace_back();
            continue;
        }
        std::size_t equals = line.find('=');
        std::string key = line.substr(0, equals);
        std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (equals == std::string::npos) {
            error = where + "\"" + line + "\" is neither \"device\" nor key=value";
            return false;
        }
        if (key == "driverVersion") {
            system.driverVersion = value;
            continue;
        }
        auto field = DeviceKeys().find(key);
        if (field == DeviceKeys().end()) {
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
        if (system.devices.empty()) {
            error = where + "\"" + key + "\" before the first \"device\" line";
            return false;
        }
        if (!field->second(system.devices.back(), value)) {
            error = where + "\"" + value + "\" is not a number";
            return false;
        }
    }
    for (FakeDevice& device : system.devices) {
        device.fanPercent.assign(device.fans, device.fanDefaultPercent);
        device.fanPolicy.assign(device.fans, 0);
    }
    return true;
}

}  // namespace fakenvml
