#include "simgpu/CardDescriptionReader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>

namespace simgpu {

namespace {

class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the attributes of one element; attributes it was not asked for are an error, so a misspelt name in a
// test card never passes silently.
class Attributes {
public:
    Attributes(pugi::xml_node node, std::string where) : node_(node), where_(std::move(where)) {}

    template <typename Number>
    void Integer(const char* name, Number& value, long long min, long long max) {
        const char* text = Take(name);
        if (!text) return;
        std::string_view digits(text);
        bool negative = !digits.empty() && digits.front() == '-';
        if (negative) digits.remove_prefix(1);
        int base = 10;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits.remove_prefix(2);
            base = 16;
        }
        long long parsed = 0;
        auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, base);
        if (negative) parsed = -parsed;
        if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size() || parsed < min ||
            parsed > max) {
            Fail(name, text, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        }
        value = static_cast<Number>(parsed);
    }

    void Real(const char* name, double& value, double min, double max) {
        const char* text = Take(name);
        if (!text) return;
        char* end = nullptr;
        double parsed = std::strtod(text, &end);
        if (end == text || *end != '\0' || !(parsed >= min && parsed <= max)) {
            Fail(name, text, "a number from " + std::to_string(min) + " to " + std::to_string(max));
        }
        value = parsed;
    }

    void Flag(const char* name, bool& value) {
        int number = value ? 1 : 0;
        Integer(name, number, 0, 1);
        value = number != 0;
    }

    void Text(const char* name, std::string& value) {
        if (const char* text = Take(name)) value = text;
    }

    // Call once every attribute has been asked for.
    void RejectOthers() const {
        for (pugi::xml_attribute attribute : node_.attributes()) {
            if (!used_.count(attribute.name())) {
                throw DescriptionError(where_ + ": unknown attribute \"" + attribute.name() + "\"");
            }
        }
    }

private:
    const char* Take(const char* name) {
        used_.insert(name);
        pugi::xml_attribute attribute = node_.attribute(name);
        return attribute ? attribute.value() : nullptr;
    }

    [[noreturn]] void Fail(const char* name, const char* text, const std::string& expected) const {
        throw DescriptionError(where_ + ": \"" + name + "\" must be " + expected + ", not \"" + text + "\"");
    }

    pugi::xml_node node_;
    std::string where_;
    std::set<std::string> used_;
};

constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long kUint32Max = std::numeric_limits<std::uint32_t>::max();
constexpr double kHuge = 1e9;

void Require(bool condition, const std::string& where, const std::string& rule) {
    if (!condition) throw DescriptionError(where + ": " + rule);
}

void ReadGraphicsClock(pugi::xml_node node, const std::string& where, GraphicsClockDescription& clock) {
    Attributes attributes(node, where);
    attributes.Integer("idleKHz", clock.idleKHz, 0, kInt32Max);
    attributes.Integer("baseKHz", clock.baseKHz, 0, kInt32Max);
    attributes.Integer("boostKHz", clock.boostKHz, 0, kInt32Max);
    attributes.Integer("minOffsetKHz", clock.minOffsetKHz, kInt32Min, 0);
    attributes.Integer("maxOffsetKHz", clock.maxOffsetKHz, 0, kInt32Max);
    attributes.RejectOthers();
    Require(clock.idleKHz <= clock.baseKHz && clock.baseKHz <= clock.boostKHz && clock.boostKHz > 0, where,
            "the clocks must rise from idle to base to boost");
    Require(std::int64_t(clock.boostKHz) + clock.minOffsetKHz >= 0, where,
            "minOffsetKHz must not pass below 0 kHz");
    Require(std::int64_t(clock.boostKHz) + clock.maxOffsetKHz <= kInt32Max, where,
            "maxOffsetKHz is too large");
}

void ReadMemoryClock(pugi::xml_node node, const std::string& where, MemoryClockDescription& clock) {
    Attributes attributes(node, where);
    attributes.Integer("idleKHz", clock.idleKHz, 0, kInt32Max);
    attributes.Integer("baseKHz", clock.baseKHz, 1, kInt32Max);
    attributes.Integer("minOffsetKHz", clock.minOffsetKHz, kInt32Min, 0);
    attributes.Integer("maxOffsetKHz", clock.maxOffsetKHz, 0, kInt32Max);
    attributes.RejectOthers();
    Require(std::int64_t(clock.baseKHz) + clock.minOffsetKHz >= 0, where,
            "minOffsetKHz must not pass below 0 kHz");
    Require(std::int64_t(clock.baseKHz) + clock.maxOffsetKHz <= kInt32Max, where,
            "maxOffsetKHz is too large");
}

void ReadVoltage(pugi::xml_node node, const std::string& where, VoltageDescription& voltage) {
    Attributes attributes(node, where);
    attributes.Integer("idleMicrovolts", voltage.idleMicrovolts, 0, kInt32Max);
    attributes.Integer("baseMicrovolts", voltage.baseMicrovolts, 1, kInt32Max);
    attributes.Integer("minDeltaMicrovolts", voltage.minDeltaMicrovolts, kInt32Min, 0);
    attributes.Integer("maxDeltaMicrovolts", voltage.maxDeltaMicrovolts, 0, kInt32Max);
    attributes.Integer("minOverMicrovolts", voltage.minOverMicrovolts, kInt32Min, 0);
    attributes.Integer("maxOverMicrovolts", voltage.maxOverMicrovolts, 0, kInt32Max);
    attributes.RejectOthers();
    std::int64_t lowest =
        std::int64_t(voltage.baseMicrovolts) + voltage.minDeltaMicrovolts + voltage.minOverMicrovolts;
    std::int64_t highest =
        std::int64_t(voltage.baseMicrovolts) + voltage.maxDeltaMicrovolts + voltage.maxOverMicrovolts;
    Require(lowest >= 0 && highest <= kInt32Max, where,
            "the deltas must keep the voltage within 0 to 2^31 µV");
}

void ReadCoolers(pugi::xml_node node, const std::string& where, CoolersDescription& coolers) {
    Attributes attributes(node, where);
    attributes.Integer("count", coolers.count, 0, 20);
    attributes.Integer("minLevel", coolers.minLevel, 0, 100);
    attributes.Integer("maxLevel", coolers.maxLevel, 0, 100);
    attributes.Integer("defaultPolicy", coolers.defaultPolicy, 0, kUint32Max);
    attributes.Integer("minRpm", coolers.minRpm, 0, 100000);
    attributes.Integer("maxRpm", coolers.maxRpm, 0, 100000);
    attributes.Integer("curveStartC", coolers.curveStartC, -100, 200);
    attributes.Integer("curveEndC", coolers.curveEndC, -100, 200);
    attributes.RejectOthers();
    Require(coolers.minLevel < coolers.maxLevel, where, "minLevel must be below maxLevel");
    Require(coolers.curveStartC < coolers.curveEndC, where, "curveStartC must be below curveEndC");
}

void ReadPower(pugi::xml_node node, const std::string& where, PowerDescription& power) {
    Attributes attributes(node, where);
    attributes.Flag("topology", power.topologyValid);
    attributes.Flag("policies", power.policiesValid);
    attributes.Integer("channel", power.channel, 0, kUint32Max);
    attributes.Real("ratedWatts", power.ratedWatts, 1, 10000);
    attributes.Integer("minimum", power.minimum, 0, kUint32Max);
    attributes.Integer("default", power.defaultTarget, 0, kUint32Max);
    attributes.Integer("maximum", power.maximum, 0, kUint32Max);
    attributes.Integer("idleUse", power.idleUse, 0, kUint32Max);
    attributes.Integer("fullLoadUse", power.fullLoadUse, 0, kUint32Max);
    attributes.RejectOthers();
    Require(power.minimum < power.defaultTarget && power.defaultTarget < power.maximum, where,
            "minimum, default and maximum must rise");
    Require(power.idleUse <= power.fullLoadUse, where, "idleUse must not exceed fullLoadUse");
}

void ReadThermal(pugi::xml_node node, const std::string& where, ThermalDescription& thermal) {
    Attributes attributes(node, where);
    attributes.Flag("policies", thermal.policiesValid);
    attributes.Integer("sensorTarget", thermal.sensorTarget, 0, kUint32Max);
    attributes.Real("ambientC", thermal.ambientC, -50, 100);
    attributes.Integer("minimum", thermal.minimum, kInt32Min, kInt32Max);
    attributes.Integer("default", thermal.defaultTarget, kInt32Min, kInt32Max);
    attributes.Integer("maximum", thermal.maximum, kInt32Min, kInt32Max);
    attributes.Real("minFanDegreesPerWatt", thermal.minFanDegreesPerWatt, 0, 100);
    attributes.Real("maxFanDegreesPerWatt", thermal.maxFanDegreesPerWatt, 0, 100);
    attributes.Real("timeConstantSeconds", thermal.timeConstantSeconds, 0.001, kHuge);
    attributes.RejectOthers();
    Require(thermal.minimum < thermal.defaultTarget && thermal.defaultTarget < thermal.maximum, where,
            "minimum, default and maximum must rise");
}

void ReadLoad(pugi::xml_node node, const std::string& where, LoadDescription& load) {
    Attributes attributes(node, where);
    attributes.Flag("framebufferReported", load.framebufferReported);
    attributes.RejectOthers();
    std::vector<LoadStep> steps;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string stepWhere = where + ", " + child.name() + " " + std::to_string(steps.size() + 1);
        Require(std::string_view(child.name()) == "Step", stepWhere, "only Step elements belong here");
        LoadStep step;
        Attributes stepAttributes(child, stepWhere);
        stepAttributes.Real("seconds", step.seconds, 0.001, kHuge);
        stepAttributes.Integer("gpu", step.gpu, 0, 100);
        stepAttributes.Integer("memory", step.memory, 0, 100);
        stepAttributes.RejectOthers();
        steps.push_back(step);
    }
    if (!steps.empty()) load.steps = steps;
}

void ReadFrozen(pugi::xml_node node, const std::string& where, std::optional<FrozenReadings>& frozen) {
    FrozenReadings readings;
    Attributes attributes(node, where);
    attributes.Real("temperatureC", readings.temperatureC, -50, 200);
    attributes.Integer("gpu", readings.gpu, 0, 100);
    attributes.Integer("memory", readings.memory, 0, 100);
    attributes.RejectOthers();
    frozen = readings;
}

void ReadMemory(pugi::xml_node node, const std::string& where, GpuDescription& gpu) {
    Attributes attributes(node, where);
    attributes.Integer("sizeMB", gpu.memorySizeMB, 1, 4 * 1024 * 1024 - 1);
    attributes.Integer("usedMB", gpu.memoryUsedMB, 0, 4 * 1024 * 1024 - 1);
    attributes.Integer("type", gpu.memoryType, 0, kUint32Max);
    attributes.Integer("busWidth", gpu.busWidth, 0, kUint32Max);
    attributes.RejectOthers();
    Require(gpu.memoryUsedMB <= gpu.memorySizeMB, where, "usedMB must not exceed sizeMB");
}

void ReadPerformanceStates(pugi::xml_node node, const std::string& where, GpuDescription& gpu) {
    Attributes attributes(node, where);
    std::string versions = "1 2";
    attributes.Text("versions", versions);
    attributes.Flag("editable", gpu.pstatesEditable);
    attributes.RejectOthers();
    Require(versions == "1 2" || versions == "1", where, "\"versions\" must be \"1 2\" or \"1\"");
    gpu.pstatesV2 = versions == "1 2";
}

std::string ElementText(pugi::xml_node node, const std::string& where) {
    Attributes(node, where).RejectOthers();
    std::string text = node.text().get();
    Require(text.size() < 64, where, "the text must be shorter than 64 bytes");
    return text;
}

GpuDescription ReadGpu(pugi::xml_node node, const std::string& where) {
    GpuDescription gpu;
    Attributes(node, where).RejectOthers();
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        std::string childWhere = where + ", " + name;
        if (name == "Name")
            gpu.name = ElementText(child, childWhere);
        else if (name == "Bios")
            gpu.bios = ElementText(child, childWhere);
        else if (name == "Memory")
            ReadMemory(child, childWhere, gpu);
        else if (name == "PerformanceStates")
            ReadPerformanceStates(child, childWhere, gpu);
        else if (name == "GraphicsClock")
            ReadGraphicsClock(child, childWhere, gpu.graphics);
        else if (name == "MemoryClock")
            ReadMemoryClock(child, childWhere, gpu.memory);
        else if (name == "Voltage")
            ReadVoltage(child, childWhere, gpu.voltage);
        else if (name == "Coolers")
            ReadCoolers(child, childWhere, gpu.coolers);
        else if (name == "Power")
            ReadPower(child, childWhere, gpu.power);
        else if (name == "Thermal")
            ReadThermal(child, childWhere, gpu.thermal);
        else if (name == "Load")
            ReadLoad(child, childWhere, gpu.load);
        else if (name == "Frozen")
            ReadFrozen(child, childWhere, gpu.frozen);
        else
            throw DescriptionError(where + ": unknown element \"" + name + "\"");
    }
    return gpu;
}

void ReadDriver(pugi::xml_node node, const std::string& where, DriverDescription& driver) {
    Attributes attributes(node, where);
    attributes.Integer("version", driver.version, 0, kUint32Max);
    attributes.Integer("initStatus", driver.initStatus, kInt32Min, kInt32Max);
    attributes.Integer("chipsetVendorId", driver.chipsetVendorId, 0, kUint32Max);
    attributes.Integer("chipsetDeviceId", driver.chipsetDeviceId, 0, kUint32Max);
    attributes.Text("chipsetVendorName", driver.chipsetVendorName);
    attributes.Text("chipsetName", driver.chipsetName);
    attributes.RejectOthers();
    Require(driver.chipsetVendorName.size() < 64 && driver.chipsetName.size() < 64, where,
            "chipset names must be shorter than 64 bytes");
}

FailureRule ReadFailure(pugi::xml_node node, const std::string& where) {
    FailureRule rule;
    Attributes attributes(node, where);
    Require(bool(node.attribute("id")), where, "\"id\" is required");
    attributes.Integer("id", rule.id, 0, kUint32Max);
    attributes.Integer("status", rule.status, kInt32Min, kInt32Max);
    attributes.Flag("missing", rule.missing);
    std::uint32_t number = 0;
    if (node.attribute("version")) {
        attributes.Integer("version", number, 0, kUint32Max);
        rule.version = number;
    }
    if (node.attribute("count")) {
        attributes.Integer("count", number, 0, kUint32Max);
        rule.count = number;
    }
    attributes.Integer("after", rule.after, 0, kUint32Max);
    attributes.RejectOthers();
    return rule;
}

CardDescription ReadRoot(pugi::xml_node root) {
    Require(std::string_view(root.name()) == "SimulatedCards", "the document",
            "the root element must be SimulatedCards");
    Attributes(root, "SimulatedCards").RejectOthers();
    CardDescription card;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        if (name == "Driver") {
            ReadDriver(child, name, card.driver);
        } else if (name == "Gpu") {
            card.gpus.push_back(ReadGpu(child, "Gpu " + std::to_string(card.gpus.size() + 1)));
        } else if (name == "Failure") {
            card.failures.push_back(
                ReadFailure(child, "Failure " + std::to_string(card.failures.size() + 1)));
        } else {
            throw DescriptionError("SimulatedCards: unknown element \"" + name + "\"");
        }
    }
    Require(!card.gpus.empty() && card.gpus.size() <= 64, "SimulatedCards",
            "there must be 1 to 64 Gpu elements");
    return card;
}

}  // namespace

bool ReadCardDescription(const std::string& path, CardDescription& card, std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        error = path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    try {
        card = ReadRoot(document.document_element());
        return true;
    } catch (const DescriptionError& fault) {
        error = path + ": " + fault.what();
        return false;
    }
}

}  // namespace simgpu
