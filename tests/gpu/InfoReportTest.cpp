#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/gpu/GpuTestCards.h"
#include "tests/support/CardSession.h"

using ::testing::ElementsAre;

namespace {

class GpuInfoReport : public ConnectedCardTest {
protected:
    std::vector<std::string> Gather() {
        std::vector<std::string> facts;
        Printed([&] { GatherGpuInfo(g_gpuAccess, facts); });
        return facts;
    }
    std::vector<std::string> Refresh() {
        std::vector<std::string> facts;
        Printed([&] { RefreshGpuInfo(facts); });
        return facts;
    }
};

TEST_F(GpuInfoReport, FourteenFactsInTheirOrder) {
    Connect(TestCard("facts.xml"));
    EXPECT_THAT(Gather(), ElementsAre("NVIDIA Simulated SG 970", "", "3072MB", "GDDR5", "1126MHz", "1126MHz",
                                      "335.23", "Intel   8086", "", "256Bit", "192.3GB/s", "1502MHz",
                                      "1000MHz", "84.04.1F.00.A4"));
    EXPECT_EQ(g_gpuAccess.memoryRateFactor, 4);
    EXPECT_THAT(Refresh(), ElementsAre("1126MHz", "1502MHz", "192.3GB/s"));
}

TEST_F(GpuInfoReport, DriverVersionPoint) {
    for (auto [number, text] : {std::pair{"33523", "335.23"}, std::pair{"5", ".5"}, std::pair{"12", ".12"}}) {
        ConnectDescribed(std::string("<SimulatedCards><Driver version=\"") + number +
                         "\"/><Gpu/></SimulatedCards>");
        EXPECT_EQ(Gather().at(6), text) << number;
    }
}

// The memory-type table sets the transfers per clock; a number outside it leaves the factor alone.
TEST_F(GpuInfoReport, MemoryTypes) {
    struct Case {
        int type;
        const char* text;
        int factor;
    };
    for (Case c : {Case{1, "SDRAM", 1}, Case{6, "GDDR4", 4}, Case{7, "DDR3", 2}, Case{9, "LPDDR2", 2},
                   Case{0, "Unknown", 2}, Case{10, "Unknown", 0}}) {
        ConnectDescribed("<SimulatedCards><Gpu><Memory type=\"" + std::to_string(c.type) +
                         "\"/></Gpu></SimulatedCards>");
        std::vector<std::string> facts = Gather();
        EXPECT_EQ(facts.at(3), c.text) << c.type;
        EXPECT_EQ(g_gpuAccess.memoryRateFactor, c.factor) << c.type;
        if (c.factor == 0) {
            EXPECT_EQ(Refresh().at(2), "0.0GB/s");
        }
    }
}

TEST_F(GpuInfoReport, UnreadableFactsShowUnknown) {
    ConnectDescribed(R"(<SimulatedCards><Gpu/>
        <Failure id="0xCEEE8E9F" status="-1"/><Failure id="0x774AA982" status="-1"/>
        <Failure id="0xF951A4D1" status="-1"/><Failure id="0x53DABBCA" status="-1"/>
        <Failure id="0x11104158" status="-1"/><Failure id="0xA561FD7D" status="-1"/></SimulatedCards>)");
    std::vector<std::string> facts = Gather();
    ASSERT_EQ(facts.size(), 14u);
    for (int position : {0, 2, 6, 7, 9, 13}) EXPECT_EQ(facts[position], "Unknown") << position;
    EXPECT_EQ(facts[10], "0.0GB/s") << "no bus width";
    EXPECT_EQ(Refresh().size(), 3u);
}

TEST_F(GpuInfoReport, BaseClockFallsBackToTheLargestOffset) {
    ConnectDescribed(R"(<SimulatedCards><Gpu/><Failure id="0xDCB616C3" status="-1"/></SimulatedCards>)");
    std::vector<std::string> facts = Gather();
    EXPECT_EQ(facts.at(5), "250MHz");
    EXPECT_EQ(facts.at(4), "1216MHz") << "the range maximum stands in for the graphics clock setting";
}

// The largest offsets are read over the clocks: when that second table read fails, the largest memory offset
// shows the memory clock the first read left there, not 0 MHz.
TEST_F(GpuInfoReport, LargestMemoryOffsetFallsBackToTheMemoryClock) {
    ConnectDescribed(
        R"(<SimulatedCards><Gpu/><Failure id="0x6FF81213" status="-1" after="1"/></SimulatedCards>)");
    const std::vector<std::string> facts = Gather();
    EXPECT_EQ(facts.at(11), "1753MHz");
    EXPECT_EQ(facts.at(12), "1753MHz");
}

TEST_F(GpuInfoReport, ChipsetVersionFallback) {
    ConnectDescribed(R"(<SimulatedCards><Gpu/>
        <Failure id="0x53DABBCA" status="-9" version="0x400E8"/>
        <Failure id="0x53DABBCA" status="-9" version="0x300D8"/></SimulatedCards>)");
    EXPECT_EQ(Gather().at(7), "Intel   8086");
}

}  // namespace
