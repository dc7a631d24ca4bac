#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "tests/support/CardSession.h"

extern char** environ;

namespace {

// Runs the readings printer on a driver library in a process of its own; its "= name ok values..." lines by
// name.
std::map<std::string, std::vector<long long>> ReadingsOfNewProcess(const std::string& library) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = PRINT_READINGS_PROGRAM;
    char* argv[] = {program.data(), const_cast<char*>(library.c_str()), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;) out.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0) waitpid(child, &status, 0);
    EXPECT_EQ(spawned, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::cout << out;  // the readings, for the test log

    std::map<std::string, std::vector<long long>> readings;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("= ", 0) != 0) continue;
        std::istringstream fields(line.substr(2));
        std::string name;
        fields >> name;
        std::vector<long long>& values = readings[name];
        for (long long value; fields >> value;) values.push_back(value);
    }
    return readings;
}

// Every reading of the shipped default card succeeds with values a card of its kind would show.
TEST(GpuSecondProcess, DefaultCardReadingsArePlausible) {
    SimulatedCardFolder folder("default.xml");
    auto readings = ReadingsOfNewProcess(folder.LibraryPath());
    for (const char* name :
         {"gpus", "clocks-current", "clocks-base", "clocks-boost", "temperature", "usage", "memory-kb",
          "voltage-uv", "voltage-ranges-uv", "over-voltage-uv", "fan", "power"}) {
        ASSERT_FALSE(readings[name].empty()) << name;
        EXPECT_EQ(readings[name][0], 1) << name << " failed";
    }
    auto in = [](long long value, long long low, long long high) { return value >= low && value <= high; };
    EXPECT_TRUE(in(readings["clocks-current"][1], 100, 2500));  // graphics MHz
    EXPECT_TRUE(in(readings["clocks-current"][2], 300, 3000));  // memory MHz
    EXPECT_TRUE(in(readings["temperature"][1], 20, 100));       // degC
    EXPECT_TRUE(in(readings["usage"][1], 0, 100));
    EXPECT_TRUE(in(readings["voltage-uv"][4], 700000, 1300000));
    EXPECT_TRUE(in(readings["fan"][3], 30, 100));
    EXPECT_TRUE(in(readings["fan"][4], 500, 5000));  // RPM
    EXPECT_TRUE(in(readings["power"][5], 1, 110));   // usage, percent
}

// A state set by one process is what a new process reads.
TEST(GpuSecondProcess, NewProcessReadsWhatThisOneSet) {
    CardSession card("frozen.xml");
    ASSERT_TRUE(card.Connect());
    ASSERT_TRUE(SetGpuClockOffset(120));
    ASSERT_TRUE(SetMemoryClockOffset(300));
    ASSERT_TRUE(SetPowerTarget(105));
    SetFanLevel(70);
    Printed([] { EXPECT_TRUE(SetTemperatureTarget(85, true)); });
    ReleaseGpuAccess();
    gpu::UnloadDriverLibrary();

    auto readings = ReadingsOfNewProcess(card.Folder().LibraryPath());
    EXPECT_THAT(readings["pstate-settings"],
                ::testing::ElementsAre(1, 1126 + 120, 2053));  // 2052500 kHz rounds up
    EXPECT_EQ(readings["power"].at(4), 105);
    EXPECT_EQ(readings["fan"].at(3), 70);
    EXPECT_EQ(readings["thermal-policy"].at(4), 85);
    EXPECT_EQ(readings["thermal-policy"].at(5), 1);
}

}  // namespace
