// The simulated card behaves like a card: temperature follows power and fan, power use stays within the
// target, the fan follows its level or the driver's curve, clock offsets move the clocks.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/simgpu/LoadedCard.h"

using namespace card_calls;

namespace {

// Full load for ever and a thermal time constant far below the test's waits, so a temperature settles in
// well under a second.
constexpr const char* kFastCardUnderLoad = R"(<SimulatedCards><Gpu>
  <Thermal timeConstantSeconds="0.02"/>
  <Load><Step seconds="1" gpu="100" memory="50"/></Load>
</Gpu></SimulatedCards>)";

constexpr const char* kFrozenAtFullLoad = R"(<SimulatedCards><Gpu>
  <Frozen temperatureC="55" gpu="100" memory="40"/>
</Gpu></SimulatedCards>)";

constexpr const char* kFrozenAtHalfLoad = R"(<SimulatedCards><Gpu>
  <Frozen temperatureC="55" gpu="50" memory="40"/>
</Gpu></SimulatedCards>)";

struct CardTest : ::testing::Test {
    void Load(const char* description) {
        folder.WriteDescription(description);
        card = std::make_unique<LoadedCard>(folder);
        ASSERT_EQ(card->Initialize(), driver::kOk);
        gpu = card->Gpu();
        ASSERT_NE(gpu, nullptr);
    }

    SimulatedCardFolder folder;
    std::unique_ptr<LoadedCard> card;
    driver::PhysicalGpuHandle gpu = nullptr;
};

}  // namespace

TEST_F(CardTest, AHigherFixedFanLevelSettlesAtALowerTemperature) {
    Load(kFastCardUnderLoad);
    // 165 W at the default power target (the load asks for 104 %); 30 degC ambient; 0.32 degC/W at the
    // lowest level (30 %), 0.18 at the highest, in between along the level.
    struct Case {
        std::uint32_t level;
        int settledC;
        std::uint32_t rpm;
    };
    for (Case expected : {Case{100, 60, 3400}, Case{65, 71, 2200}, Case{30, 83, 1000}}) {
        SCOPED_TRACE(expected.level);
        ASSERT_EQ(SetCoolers(*card, gpu, expected.level, driver::kCoolerPolicyFixedLevel), driver::kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(Thermal(*card, gpu).sensors[0].currentC, expected.settledC);
        EXPECT_EQ(Coolers(*card, gpu).coolers[1].currentLevel, expected.level);
        EXPECT_EQ(Tachometer(*card, gpu), expected.rpm);
    }
}

TEST_F(CardTest, TemperatureRisesGraduallyTowardsItsSettledValue) {
    Load(R"(<SimulatedCards><Gpu>
      <Thermal timeConstantSeconds="2"/>
      <Load><Step seconds="1" gpu="100" memory="50"/></Load>
    </Gpu></SimulatedCards>)");
    ASSERT_EQ(SetCoolers(*card, gpu, 100, driver::kCoolerPolicyFixedLevel), driver::kOk);
    int start = Thermal(*card, gpu).sensors[0].currentC;
    ASSERT_EQ(SetCoolers(*card, gpu, 30, driver::kCoolerPolicyFixedLevel), driver::kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int later = Thermal(*card, gpu).sensors[0].currentC;
    EXPECT_GT(later, start);
    EXPECT_LT(later, 83);  // the settled value at 30 %, a quarter of the time constant is far from it
}

TEST_F(CardTest, PowerUseFollowsTheLoadWithinThePowerTarget) {
    Load(kFrozenAtFullLoad);
    const std::uint32_t boost = 1216000;
    // Full load asks for 104 % at the stock boost clock.
    struct Case {
        std::uint32_t target;
        std::uint32_t use;
        bool throttled;
    };
    std::uint32_t previousClock = boost + 1;
    for (Case expected : {Case{110000, 104000, false}, Case{104000, 104000, false},
                          Case{100000, 100000, true}, Case{50000, 50000, true}}) {
        SCOPED_TRACE(expected.target);
        ASSERT_EQ(SetPower(*card, gpu, expected.target), driver::kOk);
        EXPECT_EQ(PowerUse(*card, gpu), expected.use);
        std::uint32_t clock =
            Clocks(*card, gpu, driver::kClockCurrent).domains[driver::kClockGraphics].frequencyKHz;
        if (expected.throttled) {
            EXPECT_LT(clock, previousClock);
        } else {
            EXPECT_EQ(clock, boost);
        }
        previousClock = clock;
    }
}

TEST_F(CardTest, TheDriversCurveDrivesTheFanUntilALevelIsFixed) {
    Load(kFrozenAtHalfLoad);
    // 55 degC on the curve from 30 % at 40 degC to 100 % at 85 degC.
    EXPECT_EQ(Coolers(*card, gpu).coolers[0].currentLevel, 53u);
    EXPECT_EQ(Tachometer(*card, gpu), 1789u);

    ASSERT_EQ(SetCoolers(*card, gpu, 80, driver::kCoolerPolicyFixedLevel), driver::kOk);
    EXPECT_EQ(Coolers(*card, gpu).coolers[0].currentLevel, 80u);
    EXPECT_EQ(Tachometer(*card, gpu), 2714u);

    ASSERT_EQ(SetCoolers(*card, gpu, 30, driver::kCoolerPolicyDriverDefault), driver::kOk);
    EXPECT_EQ(Coolers(*card, gpu).coolers[0].currentLevel, 53u);
}

TEST_F(CardTest, ClockOffsetsMoveTheClocksThatAreRead) {
    Load(kFrozenAtHalfLoad);
    ASSERT_EQ(SetClockDelta(*card, gpu, driver::kClockGraphics, 100000), driver::kOk);
    ASSERT_EQ(SetClockDelta(*card, gpu, driver::kClockMemory, -200000), driver::kOk);

    struct Case {
        std::uint32_t type;
        std::uint32_t graphics;
        std::uint32_t memory;
    };
    // The base clock is the stock one; current (within the power target at half load) and boost move.
    for (Case expected :
         {Case{driver::kClockCurrent, 1316000, 1552500}, Case{driver::kClockBase, 1126000, 1752500},
          Case{driver::kClockBoost, 1316000, 1552500}}) {
        SCOPED_TRACE(expected.type);
        driver::ClockFrequencies clocks = Clocks(*card, gpu, expected.type);
        EXPECT_EQ(clocks.domains[driver::kClockGraphics].frequencyKHz, expected.graphics);
        EXPECT_EQ(clocks.domains[driver::kClockMemory].frequencyKHz, expected.memory);
        EXPECT_EQ(clocks.domains[driver::kClockProcessor].frequencyKHz, expected.graphics);
    }

    driver::PerformanceStates20 states = Pstates(*card, gpu);
    EXPECT_EQ(states.pstates[0].clocks[0].freqDeltaKHz, 100000);
    EXPECT_EQ(states.pstates[0].clocks[1].freqDeltaKHz, -200000);
    EXPECT_EQ(states.pstates[0].clocks[1].singleFreqKHz, 1552500u);
}
