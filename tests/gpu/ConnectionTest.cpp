#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/CardSession.h"

using ::testing::StartsWith;

namespace {

TEST(GpuConnection, EnumeratesEveryGpuOfTheCard) {
    for (auto [card, count] : {std::pair{"default.xml", 1}, std::pair{"two-gpus.xml", 2}}) {
        CardSession connection(card);
        ASSERT_TRUE(connection.Connect()) << card;
        EXPECT_EQ(g_gpuAccess.gpuCount, count) << card;
        for (int i = 0; i < driver::kMaxPhysicalGpus; ++i) {
            EXPECT_EQ(g_gpuAccess.gpuHandles[i] != nullptr, i < count) << card << " slot " << i;
        }
        EXPECT_EQ(ReadGpuName(g_gpuAccess.gpuHandles[count - 1]),
                  count == 1 ? "NVIDIA Simulated SG 970" : "NVIDIA Simulated SG 750");
        EXPECT_TRUE(connection.boxes.empty());
    }
}

// The program carries on after this failure: only kLibraryNotFound ends it.
TEST(GpuConnection, InitialisationErrorPrintsTheDriverTextAndGoesOn) {
    CardSession connection("init-error.xml");
    GpuResult result;
    std::string out = Printed([&] { result = connection.Connect(); });

    EXPECT_EQ(result.code, driver::kError);
    EXPECT_EQ(g_gpuAccess.gpuCount, 1) << "the GPUs are enumerated all the same";
    EXPECT_THAT(out, StartsWith("NVAPI NvAPI_Initialize: "));
    EXPECT_GT(out.size(), std::string("NVAPI NvAPI_Initialize: ").size()) << "the driver's text follows";
    EXPECT_EQ(out.find('\n'), std::string::npos) << "no line end";
    EXPECT_TRUE(connection.boxes.empty());
}

// The driver answering "library missing", and no loadable library at all, end the program the same way;
// the layer itself shows nothing (the start-up error is the program's, ApplicationStart.h).
TEST(GpuConnection, MissingDriverLibraryAsksToEnd) {
    for (bool libraryFileMissing : {false, true}) {
        CardSession connection("library-missing.xml");
        if (libraryFileMissing) gpu::UseDriverLibrary(connection.Folder().File("no-such-library.so"));
        EXPECT_EQ(connection.Connect().code, driver::kLibraryNotFound);
        EXPECT_TRUE(connection.boxes.empty());
        EXPECT_EQ(g_gpuAccess.gpuCount, 0);
    }
}

// A windowed start keeps standard output in the session log: the lines are written only when asked for
// or to a terminal.
TEST(GpuConnection, DiagnosticLinesOnlyWhenAskedFor) {
    CardSession connection("init-error.xml");
    unsetenv("ZENTROVIA_DIAGNOSTICS");
    ::testing::internal::CaptureStdout();  // a file, not a terminal
    connection.Connect();
    PstatePair pair{};
    ReadPstateClocks(g_gpuAccess, pair, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(Printed([&] { ReadPstateClocks(g_gpuAccess, pair, 0); }), "");
}

TEST(GpuConnection, InterfaceTheDriverLacksAnswersNoImplementation) {
    CardSession connection;
    ASSERT_TRUE(connection.Connect());
    EXPECT_EQ(gpu::QueryDriverInterface(0x12345678), nullptr);
    EXPECT_EQ(gpu::CallDriver<driver::InitializeFn>(0x12345678), driver::kNoImplementation);
}

// A driver library that implements no interface at all: every call answers -3, nothing crashes, readings fail
// and leave their outputs as they were.
TEST(GpuConnection, DriverWithoutInterfacesFailsEveryReadingWithoutCrashing) {
    CardSession connection;
    gpu::UseDriverLibrary(EMPTY_DRIVER_LIBRARY);
    EXPECT_EQ(connection.Connect().code, driver::kNoImplementation);
    EXPECT_EQ(g_gpuAccess.gpuCount, 0);

    TemperatureState temperature{7, 7, 7};
    FanState fan{1, 2, 3, 4};
    PowerState power{1, 2, 3, 4, 5};
    std::string out = Printed([&] {
        EXPECT_EQ(ReadGpuTemperature(temperature).code, -1);
        ClockTriple clocks{};
        EXPECT_FALSE(ReadClockFrequencies(g_gpuAccess, clocks, 0));
        EXPECT_EQ(ReadFanState(fan).code, driver::kNoImplementation);
        EXPECT_FALSE(ReadPowerState(power));
        EXPECT_FALSE(SetGpuClockOffset(100));
    });

    EXPECT_EQ(temperature.current, 7);
    EXPECT_EQ(fan.minimumLevel, 1u);
    EXPECT_EQ(fan.currentLevel, 3u);
    EXPECT_EQ(power.currentTarget, 4u);
    EXPECT_THAT(out, StartsWith("NVAPI Error: "));
    EXPECT_FALSE(FanReadFailureMessage(ReadFanState(fan))) << "-3 is not one of the statuses with a message";
}

}  // namespace
