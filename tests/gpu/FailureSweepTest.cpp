// Every driver interface the program calls, failed in turn with the general error (-1) through the simulated
// card's Failure element: what the operation that calls it returns, that its outputs stay as they were (or
// what it is documented to do instead), and which message box the program then shows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include "tests/support/CardSession.h"

using namespace driver;

namespace {

struct Outcome {
    std::optional<int> code;  // the operation's result; nothing for an operation without one
    bool contractHolds;       // outputs unchanged, or what the row says instead
};

// Reads into a record filled with a pattern; the outputs count as unchanged when the pattern survives.
template <typename Record>
Outcome ReadUnchanged(const std::function<GpuResult(Record&)>& read) {
    Record record;
    std::memset(&record, 0x5A, sizeof(record));
    Record before = record;
    const GpuResult result = read(record);
    return {result.code, std::memcmp(&record, &before, sizeof(record)) == 0};
}

std::vector<std::string> Facts() {
    std::vector<std::string> facts;
    GatherGpuInfo(g_gpuAccess, facts);
    return facts;
}

Outcome FactIsUnknown(std::size_t position) { return {std::nullopt, Facts().at(position) == "Unknown"}; }

// A set the card refuses leaves the reading that shows it as it was.
template <typename Reading>
Outcome SetRefused(const std::function<GpuResult()>& set, const Reading& read) {
    const auto before = read();
    const GpuResult result = set();
    return {result.code, read() == before};
}

int CurrentFanLevel() {
    FanState fan{};
    ReadFanState(fan);
    return static_cast<int>(fan.currentLevel);
}

int CurrentPowerTarget() {
    PowerState power{};
    ReadPowerState(power);
    return static_cast<int>(power.currentTarget);
}

std::pair<int, int> CurrentThermalTarget() {
    ThermalPolicyState thermal{};
    ReadThermalPolicy(thermal);
    return {thermal.currentTarget, thermal.flag};
}

int BoostClock() {
    ClockTriple clocks{};
    ReadClockFrequencies(g_gpuAccess, clocks, kClockBoost);
    return static_cast<int>(clocks.graphicsMHz);
}

struct Row {
    std::uint32_t id;
    const char* operation;
    std::function<Outcome()> run;
    std::optional<int> code;
    const char* box = nullptr;  // the text of the one box the program shows, if any
    const char* driver = "";    // more of the card description
};

const Row kRows[] = {
    {kIdInitialize, "InitGpuAccess",
     [] {
         return Outcome{InitGpuAccess(g_gpuAccess).code, g_gpuAccess.gpuCount == 1};
     },
     kError},
    // The driver's error text is empty, and the initialisation error still goes on.
    {kIdGetErrorMessage, "InitGpuAccess with an initialisation error",
     [] {
         GpuResult result;
         const std::string out = Printed([&] { result = InitGpuAccess(g_gpuAccess); });
         return Outcome{result.code, out == "NVAPI NvAPI_Initialize: " && g_gpuAccess.gpuCount == 1};
     },
     kError, nullptr, R"(<Driver initStatus="-1"/>)"},
    {kIdEnumPhysicalGpus, "InitGpuAccess, ReadGpuTemperature",
     [] {
         const bool noGpus = InitGpuAccess(g_gpuAccess).ok() && g_gpuAccess.gpuCount == 0;
         Outcome read = ReadUnchanged<TemperatureState>(ReadGpuTemperature);
         return Outcome{read.code, read.contractHolds && noGpus};
     },
     kError},
    {kIdGetAllClockFrequencies, "ReadClockFrequencies",
     [] {
         return ReadUnchanged<ClockTriple>(
             [](ClockTriple& clocks) { return ReadClockFrequencies(g_gpuAccess, clocks, kClockBase); });
     },
     kError},
    {kIdGetPstates20, "ReadPstateClocks",
     [] {
         return ReadUnchanged<PstatePair>(
             [](PstatePair& pair) { return ReadPstateClocks(g_gpuAccess, pair, 1); });
     },
     kError},
    {kIdGetThermalSettings, "ReadGpuTemperature",
     [] { return ReadUnchanged<TemperatureState>(ReadGpuTemperature); }, kError},
    {kIdGetDynamicPstatesInfoEx, "ReadGpuUsage", [] { return ReadUnchanged<UsageState>(ReadGpuUsage); },
     kError},
    {kIdGetDisplayDriverMemoryInfo, "ReadVideoMemoryUse",
     [] { return ReadUnchanged<MemoryUse>(ReadVideoMemoryUse); }, kError},
    // The tachometer's status is not looked at: it reads 0 and the levels are still read.
    {kIdGetTachReading, "ReadFanState",
     [] {
         FanState fan{1, 2, 3, 4};
         const GpuResult result = ReadFanState(fan);
         ReportFanRead(result);
         return Outcome{result.code, fan.tachometerRpm == 0 && fan.maximumLevel == 100};
     },
     kOk},
    {kIdGetFullName, "GatherGpuInfo, ReadGpuName",
     [] {
         return Outcome{std::nullopt,
                        ReadGpuName(g_gpuAccess.gpuHandles[0]).empty() && Facts()[0] == "Unknown"};
     },
     std::nullopt},
    // The voltage status is not looked at either: the current voltage reads 0.
    {kIdGetVoltageDomainsStatus, "ReadVoltageState",
     [] {
         VoltageState voltage{1, 2, 3, 4};
         const GpuResult result = ReadVoltageState(voltage);
         return Outcome{result.code, voltage.currentUV == 0 && voltage.baseUV == 1162000};
     },
     kOk},
    // The tachometer is read first; the levels stay, and the read asks for its message.
    {kIdGetCoolerSettings, "ReadFanState",
     [] {
         FanState fan{1, 2, 3, 0};
         const GpuResult result = ReadFanState(fan);
         ReportFanRead(result);
         return Outcome{result.code, fan.minimumLevel == 1 && fan.maximumLevel == 2 && fan.currentLevel == 3};
     },
     kError, "NVAPI读取GPU温度失败: "},
    {kIdGetPowerTopologyInfo, "ReadPowerState", [] { return ReadUnchanged<PowerState>(ReadPowerState); },
     kError},
    {kIdGetPowerTopologyStatus, "ReadPowerState", [] { return ReadUnchanged<PowerState>(ReadPowerState); },
     kError},
    {kIdGetPowerPoliciesInfo, "ReadPowerState", [] { return ReadUnchanged<PowerState>(ReadPowerState); },
     kError},
    // The limits come before the status and are kept; the target and use stay.
    {kIdGetPowerPoliciesStatus, "ReadPowerState",
     [] {
         PowerState power{1, 2, 3, 4, 5};
         const GpuResult result = ReadPowerState(power);
         return Outcome{result.code,
                        power.maximum == 110 && power.currentTarget == 4 && power.currentUsage == 5};
     },
     kError},
    {kIdGetThermalPoliciesInfo, "ReadThermalPolicy",
     [] { return ReadUnchanged<ThermalPolicyState>(ReadThermalPolicy); }, kError},
    {kIdGetThermalPoliciesStatus, "ReadThermalPolicy",
     [] {
         ThermalPolicyState thermal{1, 2, 3, 4, 5};
         const GpuResult result = ReadThermalPolicy(thermal);
         return Outcome{result.code,
                        thermal.maximum == 91 && thermal.currentTarget == 4 && thermal.flag == 5};
     },
     kError},
    {kIdUnload, "ReleaseGpuAccess",
     [] {
         ReleaseGpuAccess();
         return Outcome{std::nullopt, true};
     },
     std::nullopt},
    {kIdSetPstates20, "SetGpuClockOffset",
     [] { return SetRefused([] { return SetGpuClockOffset(100); }, BoostClock); }, kError},
    // Enabling overclocked states is asked for, its answer not looked at.
    {kIdEnableOverclockedPstates, "SetGpuClockOffset",
     [] {
         const int before = BoostClock();
         const GpuResult result = SetGpuClockOffset(100);
         return Outcome{result.code, BoostClock() == before + 100};
     },
     kOk},
    {kIdSetPowerPoliciesStatus, "SetPowerTarget",
     [] { return SetRefused([] { return SetPowerTarget(60); }, CurrentPowerTarget); }, kError},
    {kIdSetThermalPoliciesStatus, "SetTemperatureTarget",
     [] { return SetRefused([] { return SetTemperatureTarget(70, true); }, CurrentThermalTarget); }, kError},
    {kIdSetCoolerLevels, "SetFanLevel",
     [] { return SetRefused([] { return SetFanLevel(77); }, CurrentFanLevel); }, kError},
    {kIdGetDisplayDriverVersion, "GatherGpuInfo", [] { return FactIsUnknown(6); }, std::nullopt},
    {kIdGetChipsetInfo, "GatherGpuInfo", [] { return FactIsUnknown(7); }, std::nullopt},
    {kIdGetVbiosVersionString, "GatherGpuInfo", [] { return FactIsUnknown(13); }, std::nullopt},
    {kIdGetMemoryType, "GatherGpuInfo", [] { return FactIsUnknown(3); }, std::nullopt},
    {kIdGetFrameBufferWidth, "GatherGpuInfo", [] { return FactIsUnknown(9); }, std::nullopt},
};

TEST(GpuFailureSweep, EachInterfaceFailingKeepsItsOperationsContract) {
    std::set<std::uint32_t> ids;
    for (const Row& row : kRows) {
        SCOPED_TRACE(::testing::Message() << std::hex << "0x" << row.id << " " << row.operation);
        EXPECT_TRUE(ids.insert(row.id).second) << "one row per interface";
        char failure[64];
        std::snprintf(failure, sizeof(failure), R"(<Failure id="0x%08X" status="-1"/>)", row.id);
        CardSession card("default.xml", std::string("<SimulatedCards>") + row.driver +
                                            R"(<Gpu><Frozen temperatureC="55" gpu="50" memory="30"/></Gpu>)" +
                                            failure + "</SimulatedCards>");
        card.Connect();

        const Outcome outcome = row.run();

        EXPECT_EQ(outcome.code, row.code);
        EXPECT_TRUE(outcome.contractHolds);
        std::vector<std::string> shown;
        for (const auto& box : card.boxes) shown.push_back(box.text);
        EXPECT_EQ(shown, row.box ? std::vector<std::string>{row.box} : std::vector<std::string>{});
    }
    EXPECT_EQ(ids.size(), 29u) << "every interface id of DriverInterface.h";
}

}  // namespace
