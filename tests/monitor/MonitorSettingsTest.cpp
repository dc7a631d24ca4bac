#include <gtest/gtest.h>

#include <vector>

#include "Zentrovia/monitor/MonitorSettings.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

using C = SensorChannel;

ChannelChoices Selecting(std::initializer_list<C> selected) {
    ChannelChoices choices;
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        choices[index].max = 1000 + static_cast<int>(index);
        choices[index].min = -static_cast<int>(index);
    }
    for (C channel : selected) choices[ChannelIndex(channel)].selected = true;
    return choices;
}

std::vector<C> ChannelsOf(const GraphSlots& graphSlots) {
    std::vector<C> channels;
    for (const GraphSlot& slot : graphSlots) channels.push_back(slot.channel);
    return channels;
}

TEST(MonitorSettingsTest, SlotsTakeTheFirstFourSelectedChannelsThenUnselectedOnes) {
    struct Case {
        const char* name;
        std::initializer_list<C> selected;
        std::vector<C> expected;
    } cases[] = {
        {"four",
         {C::GPUClock, C::MemoryClock, C::GPUTemperature, C::GPUUsage},
         {C::GPUClock, C::MemoryClock, C::GPUTemperature, C::GPUUsage}},
        {"six",
         {C::GPUClock, C::GPUTemperature, C::GPUUsage, C::GPUVoltage, C::FanTachometer, C::ShaderClock},
         {C::GPUClock, C::GPUTemperature, C::GPUUsage, C::GPUVoltage}},
        {"memory clock first",
         {C::MemoryClock, C::FanSpeed, C::PowerTarget, C::ShaderClock},
         {C::MemoryClock, C::FanSpeed, C::PowerTarget, C::ShaderClock}},
        {"selection order does not count",
         {C::ShaderClock, C::FanSpeed, C::MemoryUsage, C::GPUUsage},
         {C::GPUUsage, C::MemoryUsage, C::FanSpeed, C::ShaderClock}},
        {"two", {C::FanSpeed, C::GPUVoltage}, {C::GPUVoltage, C::FanSpeed, C::GPUClock, C::MemoryClock}},
        {"none", {}, {C::GPUClock, C::MemoryClock, C::GPUTemperature, C::GPUUsage}},
    };
    for (const Case& c : cases) {
        const GraphSlots assigned = AssignGraphSlots(Selecting(c.selected));
        EXPECT_EQ(ChannelsOf(assigned), c.expected) << c.name;
        for (const GraphSlot& slot : assigned) {
            EXPECT_EQ(slot.caption, ChannelInfo(slot.channel).caption) << c.name;
            EXPECT_EQ(slot.max, 1000 + static_cast<int>(ChannelIndex(slot.channel))) << c.name;
            EXPECT_EQ(slot.min, -static_cast<int>(ChannelIndex(slot.channel))) << c.name;
        }
    }
}

const std::string kSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<Zentrovia>
  <MonitoringDlg>
    <RefreshRate>250ms</RefreshRate>
    <blLogToFile>00</blLogToFile>
    <LogToFilePath>logs/my log.txt</LogToFilePath>
    <GPUClock Max="2500" Min="0">0</GPUClock>
    <MemoryClock Max="12000" Min="100">1</MemoryClock>
    <GPUTemperature Max="95" Min="-10">1</GPUTemperature>
    <GPUUsage Max="100" Min="0">0</GPUUsage>
    <MemoryUsage Max="8192" Min="0">0</MemoryUsage>
    <GPUVoltage Max="1200" Min="600">yes</GPUVoltage>
    <FanSpeed Max="100" Min="0">2</FanSpeed>
    <FanTachometer Max="4000" Min="0">1</FanTachometer>
    <PowerTarget Max="150" Min="0">1</PowerTarget>
    <ShaderClock Max="2500" Min="0">1</ShaderClock>
  </MonitoringDlg>
</Zentrovia>
)";

TEST(MonitorSettingsTest, LoadsPeriodLogAndSlotsFromTheSettingsFile) {
    SettingsTestFolder folder;
    folder.Write("Zentrovia.xml", kSettings);

    const MonitorSettings settings = LoadMonitorSettings(folder.File("Zentrovia.xml"));

    EXPECT_EQ(settings.samplingPeriod, 250);
    EXPECT_FALSE(settings.logToFile);  // "00" reads as the number 0
    EXPECT_EQ(settings.logFilePath, "logs/my log.txt");
    EXPECT_EQ(ChannelsOf(settings.graphSlots),
              (std::vector<C>{C::MemoryClock, C::GPUTemperature, C::FanSpeed, C::FanTachometer}));
    EXPECT_EQ(settings.graphSlots[0].caption, "Memory Clock,MHz");
    EXPECT_EQ(settings.graphSlots[0].max, 12000);
    EXPECT_EQ(settings.graphSlots[0].min, 100);
    EXPECT_EQ(settings.graphSlots[1].min, -10);
}

TEST(MonitorSettingsTest, MissingKeysKeepDefaultsAndEveryGraphGetsAChannel) {
    SettingsTestFolder folder;
    folder.Write("NoChannels.xml",
                 "<Zentrovia><MonitoringDlg><RefreshRate>500</RefreshRate><blLogToFile>1</blLogToFile>"
                 "<LogToFilePath>x.txt</LogToFilePath><GPUClock Max=\"9\" Min=\"1\">0</GPUClock>"
                 "</MonitoringDlg></Zentrovia>");

    const MonitorSettings partial = LoadMonitorSettings(folder.File("NoChannels.xml"));
    EXPECT_EQ(partial.samplingPeriod, 500);
    EXPECT_TRUE(partial.logToFile);
    EXPECT_EQ(partial.graphSlots[0].channel, C::GPUClock);
    EXPECT_EQ(partial.graphSlots[0].max, 100) << "the limits of a channel that is not selected are not read";
    EXPECT_EQ(partial.graphSlots[1].channel, C::MemoryClock);
    EXPECT_EQ(partial.graphSlots[1].max, 100);

    const MonitorSettings none = LoadMonitorSettings(folder.File("absent.xml"));
    EXPECT_EQ(none.samplingPeriod, 1000);
    EXPECT_FALSE(none.logToFile);
    EXPECT_EQ(ChannelsOf(none.graphSlots),
              (std::vector<C>{C::GPUClock, C::MemoryClock, C::GPUTemperature, C::GPUUsage}));
}

// Only a selected channel that takes a slot needs its limits: without them on the others (an unselected
// channel, a fifth selected one) every channel read still counts.
TEST(MonitorSettingsTest, LimitsAreReadOnlyForChannelsThatFillASlot) {
    std::string settings = kSettings;
    for (const char* element : {"<GPUClock", "<GPUUsage", "<MemoryUsage", "<PowerTarget", "<ShaderClock"}) {
        const std::size_t at = settings.find(element) + std::string(element).size();
        settings.erase(at, settings.find('>', at) - at);
    }
    SettingsTestFolder folder;
    folder.Write("Zentrovia.xml", settings);

    const MonitorSettings loaded = LoadMonitorSettings(folder.File("Zentrovia.xml"));
    EXPECT_EQ(ChannelsOf(loaded.graphSlots),
              (std::vector<C>{C::MemoryClock, C::GPUTemperature, C::FanSpeed, C::FanTachometer}));
    EXPECT_EQ(loaded.graphSlots[3].max, 4000);
    EXPECT_EQ(loaded.graphSlots[3].min, 0);

    // A slot-filling channel without its limits still stops the load there: it keeps the default limits.
    settings.erase(settings.find(" Max=\"4000\""), 11);
    folder.Write("Zentrovia.xml", settings);
    EXPECT_EQ(LoadMonitorSettings(folder.File("Zentrovia.xml")).graphSlots[3].max, 100);
}

TEST(MonitorSettingsTest, TimerPeriodIsClampedToTheOfferedRange) {
    const std::pair<int, int> cases[] = {{0, 100},   {-5, 100},      {99, 100},     {100, 100},
                                         {500, 500}, {60000, 60000}, {60001, 60000}};
    for (auto [stored, period] : cases) EXPECT_EQ(TimerPeriodOf(stored), period) << stored;
}

}  // namespace
