// Each command of the installed program against the simulated card, through the real driver loader, started
// from another folder with standard input closed.

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/ctl/CtlProcess.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::size_t Fields(const std::string& csvLine) {
    return static_cast<std::size_t>(std::count(csvLine.begin(), csvLine.end(), ',')) + 1;
}

// The program's own error lines ("zentroviactl: ..."; the driver loader adds a line saying which card it
// took).
int ErrorLines(const std::string& err) {
    int count = 0;
    for (const std::string& line : Lines(err)) count += line.starts_with("zentroviactl: ") ? 1 : 0;
    return count;
}

void StoreProfile(const CtlInstallation& ctl, const std::string& slot, const std::string& attributes) {
    std::string settings = ctl.Settings();
    const std::regex element("<" + slot + " [^/]*/>");
    settings = std::regex_replace(settings, element, "<" + slot + " " + attributes + "/>");
    ctl.Folder().WriteFile("Zentrovia.xml", settings);
}

TEST(CtlStatusTest, JsonHasEveryReadingAsANumber) {
    CtlInstallation ctl("frozen.xml");
    const CtlResult result = ctl.Run({"status", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    const QJsonArray gpus = json.object()["gpus"].toArray();
    ASSERT_EQ(gpus.size(), 1);
    const QJsonObject gpu = gpus[0].toObject();
    EXPECT_EQ(gpu["name"].toString().toStdString(), "NVIDIA Simulated SG 970");
    EXPECT_EQ(gpu["pci_address"].toString().toStdString(), "0000:01:00.0");
    // The frozen card's pinned readings, and the default card's clocks and limits.
    EXPECT_EQ(gpu["temperature_c"], QJsonValue(55));
    EXPECT_EQ(gpu["gpu_usage_percent"], QJsonValue(50));
    EXPECT_EQ(gpu["framebuffer_usage_percent"], QJsonValue(30));
    EXPECT_EQ(gpu["graphics_offset_mhz"], QJsonValue(0));
    EXPECT_EQ(gpu["power_target_percent"], QJsonValue(100));
    EXPECT_EQ(gpu["temperature_target_c"], QJsonValue(83));
    for (const char* key :
         {"graphics_clock_mhz", "memory_clock_mhz", "shader_clock_mhz", "memory_used_mib", "memory_free_mib",
          "voltage_mv", "fan_level_percent", "fan_speed_rpm", "power_usage_percent"}) {
        EXPECT_TRUE(gpu[key].isDouble()) << key << " in " << result.out;
    }
}

TEST(CtlStatusTest, TableForPeopleAndOneGpuOfTwo) {
    CtlInstallation ctl("two-gpus.xml");
    const CtlResult table = ctl.Run({"status"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("GPU 0  NVIDIA Simulated SG 970  0000:01:00.0"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("GPU 1  NVIDIA Simulated SG 750  0000:02:00.0"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Graphics clock"), std::string::npos);

    const CtlResult second = ctl.Run({"status", "--gpu", "1", "--json"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const QJsonArray gpus =
        QJsonDocument::fromJson(QByteArray::fromStdString(second.out)).object()["gpus"].toArray();
    ASSERT_EQ(gpus.size(), 1);
    EXPECT_EQ(gpus[0].toObject()["index"], QJsonValue(1));
    EXPECT_EQ(gpus[0].toObject()["name"].toString().toStdString(), "NVIDIA Simulated SG 750");

    const CtlResult missing = ctl.Run({"status", "--gpu", "2"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("there is no GPU 2"), std::string::npos) << missing.err;
}

TEST(CtlWatchTest, CsvRowsMatchTheHeaderUntilInterrupted) {
    CtlInstallation ctl("two-gpus.xml");
    auto watch = ctl.Start({"watch", "--csv", "--interval", "100"});
    // A header and three readings of both GPUs, each flushed as it is taken.
    ASSERT_TRUE(watch->ReadOutputUntil([](const std::string& out) { return Lines(out).size() >= 7; }))
        << watch->Output() << watch->Errors();
    EXPECT_EQ(watch->Stop(SIGINT), 0);
    const std::vector<std::string> lines = Lines(watch->Output());
    EXPECT_TRUE(lines[0].starts_with("time,gpu,pci_address,temperature_c,")) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(Fields(lines[i]), Fields(lines[0])) << lines[i];
        EXPECT_TRUE(
            std::regex_search(lines[i], std::regex("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d,[01],")))
            << lines[i];
    }
}

TEST(CtlWatchTest, LinesEndOnSigterm) {
    CtlInstallation ctl;
    auto watch = ctl.Start({"watch", "--interval", "100"});
    ASSERT_TRUE(watch->ReadOutputUntil([](const std::string& out) { return Lines(out).size() >= 2; }));
    EXPECT_EQ(watch->Stop(SIGTERM), 0);
    EXPECT_NE(watch->Output().find(" gpu=0 temperature_c=55 "), std::string::npos) << watch->Output();
}

TEST(CtlProfileTest, ShowsTheStoredProfiles) {
    CtlInstallation ctl;
    StoreProfile(ctl, "Two",
                 "GPUClock=\"1226\" MemoryClock=\"2053\" FanSpeed=\"60\" TDP=\"105\" GPUTemp=\"80\" "
                 "GPUVoltageMax=\"0\" GPUVoltageMin=\"0\"");
    const CtlResult shown = ctl.Run({"profile", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::vector<std::string> lines = Lines(shown.out);
    ASSERT_EQ(lines.size(), 5u) << shown.out;
    EXPECT_TRUE(std::regex_search(lines[3], std::regex("^2 +1226 +2053 +60 +105 +80 +- +-$"))) << lines[3];
    EXPECT_TRUE(std::regex_search(lines[2], std::regex("^1 +- +- +- +- +- +- +-$"))) << lines[2];
}

TEST(CtlProfileTest, ApplySendsWhatTheClockWindowsApplyWould) {
    CtlInstallation ctl;
    StoreProfile(ctl, "Two",
                 "GPUClock=\"1226\" MemoryClock=\"2053\" FanSpeed=\"60\" TDP=\"105\" GPUTemp=\"80\"");
    std::string settings = ctl.Settings();
    settings =
        std::regex_replace(settings, std::regex("<AutoSystem>0</AutoSystem>"), "<AutoSystem>1</AutoSystem>");
    ctl.Folder().WriteFile("Zentrovia.xml", settings);

    const CtlResult applied = ctl.Run({"profile", "apply", "2"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    const std::vector<std::string> journal = ctl.Journal();
    // Offsets from the base clocks 1126 and 1753 MHz; 80 degrees in 1/256; the fan at a fixed level.
    EXPECT_EQ(JournalOf(journal, "SetPstates20"),
              (std::vector<std::string>{"SetPstates20 0 0 version=0x11C94 P0.clock0=100000",
                                        "SetPstates20 0 0 version=0x11C94 P0.clock4=300000"}));
    EXPECT_EQ(JournalOf(journal, "SetPowerPolicies"),
              std::vector<std::string>{"SetPowerPolicies 0 0 policy0=105000"});
    ASSERT_EQ(JournalOf(journal, "SetThermalPolicies").size(), 1u);
    EXPECT_NE(JournalOf(journal, "SetThermalPolicies")[0].find("controller1=20480"), std::string::npos);
    EXPECT_EQ(JournalOf(journal, "SetCoolerLevels"),
              std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=60 policy=1"});
    EXPECT_NE(ctl.Settings().find("<AutoSystem>0</AutoSystem>"), std::string::npos);
    EXPECT_NE(applied.out.find("GPU clock 1226 MHz, memory clock 2053 MHz"), std::string::npos)
        << applied.out;
}

TEST(CtlProfileTest, ARefusedClockIsReportedAndTheRestStillApplied) {
    CtlInstallation ctl;
    // The slider's reach (base + 928 MHz) is beyond the card's largest offset (+250 MHz).
    StoreProfile(ctl, "One", "GPUClock=\"9999\" FanSpeed=\"50\"");
    const CtlResult applied = ctl.Run({"profile", "apply", "1"});
    EXPECT_EQ(applied.exitCode, 1);
    EXPECT_NE(applied.err.find("the GPU clock 2054 MHz was refused (driver status"), std::string::npos)
        << applied.err;
    EXPECT_EQ(JournalOf(ctl.Journal(), "SetCoolerLevels"),
              std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=50 policy=1"});
}

TEST(CtlDefaultTest, SetsWhatTheClockWindowsDefaultSets) {
    CtlInstallation ctl;
    ASSERT_EQ(ctl.Run({"fan", "level", "70", "--hold"}).exitCode, 0);
    ctl.Folder().WriteFile("simgpu.journal", "");
    const CtlResult reset = ctl.Run({"default"});
    ASSERT_EQ(reset.exitCode, 0) << reset.err;
    const std::vector<std::string> journal = ctl.Journal();
    std::vector<std::string> calls;
    for (const std::string& line : journal) calls.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(calls, (std::vector<std::string>{"EnableOverclockedPstates", "SetPstates20", "SetPstates20",
                                               "SetPowerPolicies", "SetCoolerLevels", "SetPstates20",
                                               "SetThermalPolicies", "SetPstates20", "SetThermalPolicies"}))
        << ::testing::PrintToString(journal);
    EXPECT_EQ(JournalOf(journal, "SetCoolerLevels"),
              std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=30 policy=32"});
    EXPECT_NE(JournalOf(journal, "SetThermalPolicies")[0].find("controller1=21248"), std::string::npos);
}

TEST(CtlFanTest, ALevelLastsWhileTheCommandRunsAndCtrlCHandsTheFanBack) {
    CtlInstallation ctl;
    auto fan = ctl.Start({"fan", "level", "65"});
    ASSERT_TRUE(fan->ReadOutputUntil([](const std::string& out) {
        return out.find("until interrupted") != std::string::npos;
    })) << fan->Errors();
    EXPECT_EQ(JournalOf(ctl.Journal(), "SetCoolerLevels"),
              std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=65 policy=1"});
    EXPECT_EQ(fan->Stop(SIGINT), 0) << fan->Errors();
    EXPECT_EQ(JournalOf(ctl.Journal(), "SetCoolerLevels").back(),
              "SetCoolerLevels 0 0 cooler=7 level=30 policy=32");
}

TEST(CtlFanTest, HoldKeepsTheLevelAndAutoHandsItBack) {
    CtlInstallation ctl;
    ASSERT_EQ(ctl.Run({"fan", "level", "80", "--hold"}).exitCode, 0);
    EXPECT_EQ(JournalOf(ctl.Journal(), "SetCoolerLevels"),
              std::vector<std::string>{"SetCoolerLevels 0 0 cooler=7 level=80 policy=1"});
    const CtlResult status = ctl.Run({"status", "--json"});
    EXPECT_NE(status.out.find("\"fan_level_percent\":80"), std::string::npos) << status.out;
    ASSERT_EQ(ctl.Run({"fan", "auto"}).exitCode, 0);
    EXPECT_EQ(JournalOf(ctl.Journal(), "SetCoolerLevels").back(),
              "SetCoolerLevels 0 0 cooler=7 level=30 policy=32");
}

struct BadInput {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
    const char* settings;  // replaces Zentrovia.xml when not null
};

TEST(CtlBadInputTest, OneLineErrorAndNothingChanged) {
    const BadInput cases[] = {
        {{"bogus"}, 2, "unknown command", nullptr},
        {{"status", "--everything"}, 2, "unknown option", nullptr},
        {{"profile", "apply", "4"}, 2, "from 1 to 3", nullptr},
        {{"fan", "level", "20"}, 2, "outside the card's range 30 to 100", nullptr},
        {{"fan", "level", "250"}, 2, "0 to 100", nullptr},
        {{"profile", "apply", "1"}, 1, "cannot read profile One", "<Zentrovia><ClockSetDlg>"},
        {{"profile", "show"}, 1, "cannot read profile One", "not xml at all"},
        {{"default"}, 1, "cannot read /Zentrovia/FanDlg/AutoSystem", "<Zentrovia/>"},
        {{"metrics", "--textfile", "/nonexistent-folder/zentrovia.prom"},
         1,
         "the folder /nonexistent-folder does not exist",
         nullptr},
    };
    for (const BadInput& c : cases) {
        CtlInstallation ctl;
        if (c.settings != nullptr) ctl.Folder().WriteFile("Zentrovia.xml", c.settings);
        const std::string settingsBefore = ctl.Settings();
        const CtlResult result = ctl.Run(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << shown << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << shown << result.err;
        EXPECT_EQ(ErrorLines(result.err), 1) << shown << result.err;
        EXPECT_TRUE(ctl.Journal().empty()) << shown << ::testing::PrintToString(ctl.Journal());
        EXPECT_EQ(ctl.Settings(), settingsBefore) << shown;
    }
}

TEST(CtlHelpTest, EveryCommandAnswersHelpWithoutACard) {
    CtlInstallation ctl;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"status", "--help"},
                                               {"watch", "--help"},
                                               {"profile", "show", "--help"},
                                               {"profile", "apply", "--help"},
                                               {"default", "--help"},
                                               {"fan", "auto", "--help"},
                                               {"fan", "level", "--help"},
                                               {"metrics", "--help"},
                                               {"help", "metrics"}}) {
        const CtlResult help = ctl.Run(args);
        EXPECT_EQ(help.exitCode, 0) << ::testing::PrintToString(args);
        EXPECT_TRUE(help.out.starts_with("Usage: zentroviactl")) << help.out;
    }
    EXPECT_TRUE(ctl.Journal().empty());
}

}  // namespace
