#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Zentrovia/gpu/GpuAccessStartup.h"
#include "tests/gpu/CardConnection.h"

using ::testing::StartsWith;

namespace {

constexpr const char* kDriverMissingText =
    "The program can not start, your graphics card does not support or need to install the latest NVIDIA "
    "drivers";

TEST(GpuConnection, EnumeratesEveryGpuOfTheCard) {
    for (auto [card, count] : {std::pair{"default.xml", 1}, std::pair{"two-gpus.xml", 2}}) {
        CardConnection connection(card);
        ASSERT_EQ(connection.Connect(), GpuInitResult::Running) << card;
        EXPECT_EQ(g_gpuAccess.gpuCount, count) << card;
        for (int i = 0; i < driver::kMaxPhysicalGpus; ++i) {
            EXPECT_EQ(g_gpuAccess.gpuHandles[i] != nullptr, i < count) << card << " slot " << i;
        }
        EXPECT_EQ(ReadGpuName(g_gpuAccess.gpuHandles[count - 1]),
                  count == 1 ? "NVIDIA Simulated SG 970" : "NVIDIA Simulated SG 750");
        EXPECT_TRUE(connection.boxes.empty());
    }
}

TEST(GpuConnection, InitialisationErrorPrintsTheDriverTextAndGoesOn) {
    CardConnection connection("init-error.xml");
    ::testing::internal::CaptureStdout();
    GpuInitResult result = connection.Connect();
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, GpuInitResult::Running);
    EXPECT_THAT(out, StartsWith("NVAPI NvAPI_Initialize: "));
    EXPECT_GT(out.size(), std::string("NVAPI NvAPI_Initialize: ").size()) << "the driver's text follows";
    EXPECT_EQ(out.find('\n'), std::string::npos) << "no line end";
    EXPECT_TRUE(connection.boxes.empty());
}

// The driver answering "library missing", and no loadable library at all, end the program the same way.
TEST(GpuConnection, MissingDriverLibraryShowsTheStartupErrorAndAsksToEnd) {
    for (bool libraryFileMissing : {false, true}) {
        CardConnection connection("library-missing.xml");
        if (libraryFileMissing) gpu::UseDriverLibrary(connection.Folder().File("no-such-library.so"));
        EXPECT_EQ(connection.Connect(), GpuInitResult::ProgramMustEnd);
        ASSERT_EQ(connection.boxes.size(), 1u);
        EXPECT_EQ(connection.boxes[0].text, kDriverMissingText);
        EXPECT_EQ(connection.boxes[0].caption, "Error");
        EXPECT_EQ(connection.boxes[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(connection.boxes[0].buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(connection.boxes[0].owner, nullptr);
        EXPECT_EQ(g_gpuAccess.gpuCount, 0);
    }
}

TEST(GpuConnectionDeathTest, StartupRecordEndsTheProcessWithCodeZeroWithoutADriver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CardConnection connection("library-missing.xml");
            GpuAccessStartup startup;
            std::exit(3);  // not reached when the start-up record ends the process
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GpuConnection, StartupRecordConnectsTheGlobalRecord) {
    CardConnection connection("two-gpus.xml");
    {
        GpuAccessStartup startup;
        EXPECT_EQ(g_gpuAccess.gpuCount, 2);
    }
    EXPECT_TRUE(connection.boxes.empty());
}

TEST(GpuConnection, InterfaceTheDriverLacksAnswersNoImplementation) {
    CardConnection connection;
    ASSERT_EQ(connection.Connect(), GpuInitResult::Running);
    EXPECT_EQ(gpu::QueryDriverInterface(0x12345678), nullptr);
    EXPECT_EQ(gpu::CallDriver<driver::InitializeFn>(0x12345678), driver::kNoImplementation);
}

// A driver library that implements no interface at all: every call answers -3, nothing crashes, readings fail
// and leave their outputs as they were.
TEST(GpuConnection, DriverWithoutInterfacesFailsEveryReadingWithoutCrashing) {
    CardConnection connection;
    gpu::UseDriverLibrary(EMPTY_DRIVER_LIBRARY);
    ASSERT_EQ(connection.Connect(), GpuInitResult::Running);
    EXPECT_EQ(g_gpuAccess.gpuCount, 0);

    ::testing::internal::CaptureStdout();
    TemperatureState temperature{7, 7, 7};
    EXPECT_EQ(ReadGpuTemperature(temperature), -1);
    ClockTriple clocks{};
    EXPECT_FALSE(ReadClockFrequencies(g_gpuAccess, clocks, 0));
    FanState fan{1, 2, 3, 4};
    EXPECT_FALSE(ReadFanState(fan));
    PowerState power{1, 2, 3, 4, 5};
    EXPECT_FALSE(ReadPowerState(power));
    EXPECT_FALSE(SetGpuClockOffset(100));
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(temperature.current, 7);
    EXPECT_EQ(fan.minimumLevel, 1u);
    EXPECT_EQ(fan.currentLevel, 3u);
    EXPECT_EQ(power.currentTarget, 4u);
    EXPECT_THAT(out, StartsWith("NVAPI Error: "));
    EXPECT_TRUE(connection.boxes.empty()) << "-3 is not one of the statuses the fan read reports";
}

}  // namespace
