#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FixedLocalTime.h"
#include "Zentrovia/monitor/HistoryLog.h"
#include "Zentrovia/monitor/SensorReading.h"
#include "Zentrovia/monitor/SensorSampler.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

namespace {

using C = SensorChannel;

struct Fed {
    int slot;
    int value;
    std::string time;
    bool operator==(const Fed&) const = default;
    friend void PrintTo(const Fed& f, std::ostream* os) { *os << f.slot << ":" << f.value << "@" << f.time; }
};

class SensorSamplerTest : public ::testing::Test {
protected:
    void SetUp() override { PinClockToFixedTime(); }
    void TearDown() override { platform::SetClockSource({}); }

    MonitorSettings SettingsShowing(std::initializer_list<C> channels) {
        ChannelChoices choices;
        for (C channel : channels) choices[ChannelIndex(channel)].selected = true;
        MonitorSettings settings;
        settings.graphSlots = AssignGraphSlots(choices);
        return settings;
    }

    SensorSampler::SlotFeed Recorder() {
        return [this](int slot, int value, const std::string& time) { fed.push_back({slot, value, time}); };
    }

    SensorSampler sampler;
    std::vector<Fed> fed;
};

TEST_F(SensorSamplerTest, EachChannelReadsTheCardInItsDisplayUnits) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    const std::pair<C, int> expected[] = {
        {C::GPUClock, 135}, {C::MemoryClock, 405}, {C::ShaderClock, 135}, {C::GPUTemperature, 55},
        {C::GPUUsage, 2},   {C::MemoryUsage, 612}, {C::GPUVoltage, 856},  {C::PowerTarget, 8},
    };
    for (auto [channel, value] : expected)
        EXPECT_EQ(ReadSensorChannel(channel), value) << ChannelInfo(channel).caption;
    EXPECT_TRUE(card.boxes.empty());
}

TEST(UnitConversionTest, RemaindersAreDroppedNotRounded) {
    EXPECT_EQ(KilobytesToMegabytes(1500), 1);
    EXPECT_EQ(KilobytesToMegabytes(2047), 1);
    EXPECT_EQ(KilobytesToMegabytes(2048), 2);
    EXPECT_EQ(MicrovoltsToMillivolts(856999), 856);
    EXPECT_EQ(MicrovoltsToMillivolts(999), 0);
}

TEST_F(SensorSamplerTest, SlotsAreFedTheirOwnChannelAndOnlySlotChannelsAreRecorded) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    const MonitorSettings settings =
        SettingsShowing({C::MemoryClock, C::GPUVoltage, C::PowerTarget, C::ShaderClock, C::GPUTemperature});

    const std::optional<SampleRecord> record = sampler.SampleSensors(settings, Recorder());

    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(fed,
              (std::vector<Fed>{{0, 405, "9:5:7"}, {1, 55, "9:5:7"}, {2, 856, "9:5:7"}, {3, 8, "9:5:7"}}));
    SampleRecord expected{};
    expected[ChannelIndex(C::MemoryClock)] = 405;
    expected[ChannelIndex(C::GPUTemperature)] = 55;
    expected[ChannelIndex(C::GPUVoltage)] = 856;
    expected[ChannelIndex(C::PowerTarget)] = 8;
    EXPECT_EQ(*record, expected);  // GPU clock and shader clock are neither read nor logged
}

TEST_F(SensorSamplerTest, LoggingAppendsOneLinePerTickWithTheTickDate) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    SettingsTestFolder folder;
    MonitorSettings settings =
        SettingsShowing({C::MemoryClock, C::GPUTemperature, C::GPUUsage, C::GPUVoltage});
    settings.logToFile = true;
    settings.logFilePath = folder.File("Zentrovia.txt");

    sampler.SampleSensors(settings, Recorder());
    sampler.SampleSensors(settings, Recorder());

    SampleRecord record{};
    record[ChannelIndex(C::MemoryClock)] = 405;
    record[ChannelIndex(C::GPUTemperature)] = 55;
    record[ChannelIndex(C::GPUUsage)] = 2;
    record[ChannelIndex(C::GPUVoltage)] = 856;
    const std::u16string line = LogRecordLine("2013-5-6 9:5:7", record);
    const std::u16string text = LogHeadingLines("2013-5-6 9:5:7") + line + line;
    EXPECT_EQ(folder.Read("Zentrovia.txt"),
              std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

TEST_F(SensorSamplerTest, UnwritableLogKeepsSamplingWithoutAMessage) {
    CardSession card("frozen.xml", kIdleCard);
    ASSERT_TRUE(card.Connect());
    SettingsTestFolder folder;
    MonitorSettings settings = SettingsShowing({C::GPUClock, C::MemoryClock, C::GPUTemperature, C::GPUUsage});
    settings.logToFile = true;
    settings.logFilePath = folder.File("no such folder/Zentrovia.txt");

    for (int tick = 0; tick < 3; ++tick) EXPECT_TRUE(sampler.SampleSensors(settings, Recorder()).has_value());

    EXPECT_EQ(fed.size(), 12u);
    EXPECT_EQ(fed.back(), (Fed{3, 2, "9:5:7"}));
    EXPECT_TRUE(card.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no such folder"));
}

TEST_F(SensorSamplerTest, FailingFanReadShowsOneBoxAndTicksDuringItAreSkipped) {
    CardSession card("failing-fan-reads.xml");
    ASSERT_TRUE(card.Connect());
    const MonitorSettings settings =
        SettingsShowing({C::GPUClock, C::FanSpeed, C::GPUTemperature, C::GPUUsage});
    std::vector<bool> nestedTickRan;
    card.onBox = [&](const platform::MessageBoxRequest&) {
        if (nestedTickRan.empty())
            nestedTickRan.push_back(sampler.SampleSensors(settings, Recorder()).has_value());
    };

    const std::optional<SampleRecord> record = sampler.SampleSensors(settings, Recorder());

    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(card.boxes.size(), 1u);
    EXPECT_EQ(nestedTickRan, std::vector<bool>{false});
    EXPECT_EQ((*record)[ChannelIndex(C::FanSpeed)], 0);
    ASSERT_EQ(fed.size(), 4u);
    EXPECT_EQ(fed[3], (Fed{3, 0, "9:5:7"}));  // slots go in channel order: fan speed is the fourth

    card.onBox = nullptr;
    EXPECT_TRUE(sampler.SampleSensors(settings, Recorder()).has_value());  // the next tick runs again
    EXPECT_EQ(card.boxes.size(), 1u) << "the same failure episode: no second box";
}

}  // namespace
