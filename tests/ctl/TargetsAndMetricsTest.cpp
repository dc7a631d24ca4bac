// The pieces without a card: a profile's targets as the clock window would hold them, and the metrics page.

#include <gtest/gtest.h>

#include "ctl/MetricsPage.h"
#include "tuning/ClockTargets.h"

namespace {

CardTuningState SampleCard() {
    CardTuningState card;
    card.clocks = {1126, 1753};
    card.fan = {30, 100, 44, 1800};
    card.power = {50, 110, 100, 100, 20};
    card.powerRead = true;
    card.thermal = {60, 83, 91, 83, 1};
    return card;
}

TEST(ProfileTargetsTest, StoredValuesWithinTheSlidersAndTheCardsValuesForWhatIsNotStored) {
    struct Case {
        const char* what;
        OverclockProfile profile;
        ClockTargets expected;
    };
    const Case cases[] = {
        {"nothing stored keeps what the window shows on opening", {}, {1126, 1753, 100, 83.0f, true, 44}},
        {"stored values", {1226, 2053, 60, 105, 80, 0, 0}, {1226, 2053, 105, 80.0f, true, 60}},
        {"each clamped into its slider",
         {5000, 1000, 10, 200, 20, 0, 0},
         {1126 + 928, 1753 - 502, 110, 60.0f, true, 30}},
        {"a stored 0 never loads", {0, 0, 0, 0, 0, 0, 0}, {1126, 1753, 100, 83.0f, true, 44}},
    };
    for (const Case& c : cases) {
        const ClockTargets got = TargetsFromProfile(SampleCard(), c.profile);
        EXPECT_EQ(got.gpuClock, c.expected.gpuClock) << c.what;
        EXPECT_EQ(got.memoryClock, c.expected.memoryClock) << c.what;
        EXPECT_EQ(got.powerTarget, c.expected.powerTarget) << c.what;
        EXPECT_EQ(got.temperatureTarget, c.expected.temperatureTarget) << c.what;
        EXPECT_EQ(got.temperatureFlag, c.expected.temperatureFlag) << c.what;
        EXPECT_EQ(got.fanLevel, c.expected.fanLevel) << c.what;
    }
}

TEST(ProfileTargetsTest, WithoutAPowerPolicyNoPowerTargetIsSent) {
    CardTuningState card = SampleCard();
    card.powerRead = false;
    EXPECT_FALSE(TargetsFromProfile(card, {0, 0, 0, 105, 0, 0, 0}).powerTarget);
}

GpuSnapshot Gpu(int index, const std::string& name) {
    GpuSnapshot gpu;
    gpu.index = index;
    gpu.name = name;
    gpu.pciAddress = "0000:0" + std::to_string(index + 1) + ":00.0";
    return gpu;
}

std::optional<std::int64_t>& Value(GpuSnapshot& gpu, Quantity quantity) {
    return gpu.values[static_cast<std::size_t>(quantity)];
}

TEST(MetricsPageTest, ValuesInBaseUnitsWithHelpTypeAndLabels) {
    GpuSnapshot gpu = Gpu(0, "Card \"A\"\\1");
    Value(gpu, Quantity::Temperature) = 55;
    Value(gpu, Quantity::GraphicsClock) = 1126;
    Value(gpu, Quantity::GpuUsage) = 57;
    Value(gpu, Quantity::MemoryUsed) = std::int64_t{24} << 30;
    Value(gpu, Quantity::Voltage) = 856500;
    MetricsPage metrics;
    const std::string page = metrics.Update({gpu});
    const std::string labels = "{gpu=\"0000:01:00.0\",name=\"Card \\\"A\\\"\\\\1\"}";
    for (const std::string& line : std::vector<std::string>{
             "# HELP zentrovia_temperature_celsius GPU temperature.",
             "# TYPE zentrovia_temperature_celsius gauge",
             "zentrovia_temperature_celsius" + labels + " 55",
             "zentrovia_graphics_clock_hertz" + labels + " 1126000000",
             "zentrovia_gpu_utilization_ratio" + labels + " 0.57",
             "zentrovia_memory_used_bytes" + labels + " 25769803776",
             "zentrovia_voltage_volts" + labels + " 0.8565",
             "# TYPE zentrovia_read_errors_total counter",
         }) {
        EXPECT_NE(page.find(line + "\n"), std::string::npos) << line << "\n" << page;
    }
}

TEST(MetricsPageTest, AFailedReadingIsLeftOutAndCountedNeverShownAsZero) {
    GpuSnapshot first = Gpu(0, "A");
    GpuSnapshot second = Gpu(1, "B");
    Value(first, Quantity::Temperature) = 55;
    second.failedReadings = 2;  // its temperature among them
    MetricsPage metrics;
    metrics.Update({first, second});
    const std::string page = metrics.Update({first, second});
    EXPECT_NE(page.find("zentrovia_temperature_celsius{gpu=\"0000:01:00.0\",name=\"A\"} 55\n"),
              std::string::npos);
    EXPECT_EQ(page.find("zentrovia_temperature_celsius{gpu=\"0000:02:00.0\""), std::string::npos) << page;
    EXPECT_NE(page.find("zentrovia_read_errors_total{gpu=\"0000:02:00.0\",name=\"B\"} 4\n"),
              std::string::npos);
    EXPECT_NE(page.find("zentrovia_read_errors_total{gpu=\"0000:01:00.0\",name=\"A\"} 0\n"),
              std::string::npos);
    // A family without any sample is left out whole.
    EXPECT_EQ(page.find("zentrovia_fan_speed_rpm"), std::string::npos);
}

}  // namespace
