// zentroviad as root over the bridge and the fake management library that refuses every setting to others;
// its clients as "nobody" through the GPU layer and the bridge, and raw clients on its socket.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "tests/service/PolkitMock.h"
#include "tests/service/RunningService.h"

namespace {

using Lines = std::vector<std::string>;

// The service runs as root and its clients as "nobody".
class ServiceE2e : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to run the service and its clients as another user";
    }
};

const char* const kFanSet = "nvmlDeviceSetFanSpeed_v2 0 0 fan=0 speed=63";
const char* const kFanHandedBack = "nvmlDeviceSetDefaultFanSpeed_v2 0 0 fan=0";

bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A client of the GPU layer as "nobody" that makes `steps` and then waits to be killed.
struct GpuClient {
    GpuClient(const TuningSetup& setup, const std::vector<std::string>& steps,
              const std::string& log = "client.log")
        : setup(setup),
          log(log),
          process(NobodysClient(setup, Arguments(setup, steps)), {}, setup.install.Path(),
                  setup.install.File(log)) {
        EXPECT_TRUE(WaitUntil([&] { return Contains(Output(), "waiting"); })) << Output();
    }
    static std::vector<std::string> Arguments(const TuningSetup& setup, std::vector<std::string> steps) {
        steps.insert(steps.begin(), {"gpu", setup.install.File("libzentrovia-nvidia.so").string()});
        return steps;
    }
    std::string Output() const { return setup.install.Read(log); }
    void KillHard() { kill(-process.Pid(), SIGKILL); }

    const TuningSetup& setup;
    std::string log;
    ChildProcess process;
};

// Lines sent on one connection as root, as they are; the answers, one per line sent while it stays open.
Lines Raw(const TuningSetup& setup, const Lines& lines) {
    std::vector<std::string> argv = {TUNE_TEST_CLIENT, "raw", setup.Socket().string()};
    argv.insert(argv.end(), lines.begin(), lines.end());
    std::filesystem::path log = setup.install.File("raw.log");
    std::filesystem::remove(log);
    ChildProcess client(argv, {}, setup.install.Path(), log);
    EXPECT_EQ(client.WaitForExit(20s), 0);
    Lines answers;
    std::istringstream in(setup.install.Read("raw.log"));
    for (std::string line; std::getline(in, line);) answers.push_back(line);
    return answers;
}

TEST_F(ServiceE2e, AnOrdinaryUsersSettingsArriveThroughTheServiceAndKillingTheClientHandsItsFanBack) {
    TuningSetup setup;
    RunningService service(setup, "allowed-groups = nogroup\n");  // nobody's primary group
    GpuClient client(setup, {"fan", "63", "power", "110", "clock", "100"});
    EXPECT_TRUE(Contains(client.Output(), "fan 63: 0\npower 110: 0\nclock 100: 0\n")) << client.Output();

    Lines taken = setup.TakenSets();
    EXPECT_TRUE(Has(taken, kFanSet)) << service.Log();
    EXPECT_TRUE(Has(taken, "nvmlDeviceSetPowerManagementLimit 0 0 limit=275000"));
    EXPECT_TRUE(Has(taken, "nvmlDeviceSetClockOffsets 0 0 type=0 pstate=0 offset=100"));
    EXPECT_FALSE(Has(taken, kFanHandedBack));

    client.KillHard();
    EXPECT_TRUE(WaitUntil([&] { return Has(setup.TakenSets(), kFanHandedBack); })) << service.Log();
    EXPECT_TRUE(Contains(service.Log(), "client gone; fan of 0000:01:00.0 handed back")) << service.Log();
    EXPECT_EQ(Raw(setup, {"hello 1", "fan 0000:01:00.0 63"}), (Lines{"hello 1", "ok"})) << "still serving";
}

// The program itself as "nobody" (setpriv, so that its window carries its own pid), with the fan curve on:
// its fan sets reach the card through the service, it shows no refusal, and its close hands the fan back.
TEST_F(ServiceE2e, TheTuningProgramOfAnOrdinaryUserTunesThroughTheService) {
    TuningSetup setup;
    setup.install.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
    RunningService service(setup, "allowed-groups = nogroup\n");
    NobodysHome home;
    XServer x;
    std::vector<std::string> launcher = kAsNobody;
    launcher.push_back("env");
    for (const std::string& variable : home.Environment()) launcher.push_back(variable);
    launcher.push_back(setup.LibraryPath());
    launcher.push_back("ZENTROVIA_SOCKET=" + setup.Socket().string());
    ProgramRun app(setup.install, x, {}, {}, launcher);
    x.WaitForPainted(x.WaitForWindow(app.Pid(), "Zentrovia"));
    auto fanSetByService = [&] {
        for (const std::string& line : setup.TakenSets()) {
            if (line.starts_with("nvmlDeviceSetFanSpeed_v2 0 0 ")) return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitUntil(fanSetByService)) << app.Log() << service.Log();
    app.Signal(SIGTERM);
    EXPECT_EQ(app.WaitForExit(), 0) << app.Log();
    EXPECT_TRUE(WaitUntil([&] {
        Lines taken = setup.TakenSets();
        return !taken.empty() && taken.back() == "nvmlDeviceSetFanControlPolicy 0 0 fan=1 policy=0";
    })) << service.Log();
    EXPECT_FALSE(Contains(app.Log(), "the setting was not made")) << app.Log();
}

TEST_F(ServiceE2e, AHeldLevelOutlivesItsClientAndAStoppedServiceHandsEveryFanBack) {
    TuningSetup setup;
    RunningService service(setup, "allowed-groups = nogroup\n");
    GpuClient client(setup, {"hold", "fan", "63"});
    EXPECT_TRUE(Contains(client.Output(), "fan 63: 0")) << client.Output();
    client.KillHard();
    EXPECT_TRUE(WaitUntil([&] { return Contains(service.Log(), "client gone; fan of 0000:01:00.0 held"); }))
        << service.Log();
    EXPECT_FALSE(Has(setup.TakenSets(), kFanHandedBack));

    service.Process().Signal(SIGTERM);
    EXPECT_EQ(service.Process().WaitForExit(), 0) << service.Log();
    EXPECT_TRUE(Has(setup.TakenSets(), kFanHandedBack)) << service.Log();
}

TEST_F(ServiceE2e, WhoMayTune) {
    struct Case {
        const char* name;
        const char* config;
        std::vector<std::string> allowedByPolkit;  // with no entry at all: no polkit on the bus
        bool polkit;
        const char* expected;
    };
    const Case cases[] = {
        {"a member of an allowed group",
         "allowed-groups = users, nogroup\n",
         {},
         false,
         "fan 63: 0\nwaiting"},
        {"no group, no polkit",
         "allowed-groups = sudo\n",
         {},
         false,
         "fan 63: -137\nrefused: this user may not tune: join one of the groups sudo"},
        {"no group, polkit says no", "allowed-groups = sudo\n", {"org.other.action"}, true, "polkit said no"},
        {"no group, polkit says yes", "allowed-groups = sudo\n", {"org.zentrovia.tune"}, true, "fan 63: 0\n"},
    };
    for (const Case& test : cases) {
        TuningSetup setup;
        std::optional<PolkitMock> polkit;
        if (test.polkit) {
            polkit.emplace(setup.install.Path(), test.allowedByPolkit);
            ASSERT_TRUE(polkit->Ready()) << setup.install.Read("polkitd.log");
        }
        RunningService service(setup, test.config,
                               polkit ? polkit->Environment() : std::vector<std::string>{});
        GpuClient client(setup, {"fan", "63"});
        EXPECT_TRUE(Contains(client.Output(), test.expected)) << test.name << ": " << client.Output();
        bool allowed = Contains(test.expected, "fan 63: 0");
        EXPECT_EQ(Has(setup.TakenSets(), kFanSet), allowed) << test.name;
        EXPECT_EQ(Raw(setup, {"hello 1", "fan-auto 0000:01:00.0"}), (Lines{"hello 1", "ok"}))
            << test.name << ": root is served after a refusal";
    }
}

TEST_F(ServiceE2e, WithoutAServiceTheRefusalSaysItIsNotRunning) {
    TuningSetup setup;
    GpuClient client(setup, {"fan", "63"});
    EXPECT_TRUE(
        Contains(client.Output(), "fan 63: -137\nrefused: the tuning service zentroviad is not running"))
        << client.Output();
    EXPECT_EQ(setup.TakenSets(), Lines{});
}

// Each line is answered with an error (or the connection ends), nothing reaches the card, and the service
// goes on serving.
TEST_F(ServiceE2e, BadRequests) {
    TuningSetup setup;
    RunningService service(setup);
    const std::pair<Lines, Lines> cases[] = {
        {{"hello 2", "hello 1"},
         {"error zentroviad speaks tuning protocol 1 and this program 2: install the same "
          "Zentrovia release of both",
          ""}},
        {{"fan 0000:01:00.0 63", "hello 1"}, {"error the first line must be \"hello 1\"", ""}},
        {{"hello 1", "fan 0000:01:00.0 20"}, {"hello 1", "driver -5"}},  // below the fan's 30 %
        {{"hello 1", "fan 0000:01:00.0 101"}, {"hello 1", "error not a request of the tuning protocol"}},
        {{"hello 1", "clock 0000:01:00.0 graphics 251"}, {"hello 1", "driver -5"}},
        {{"hello 1", "clock 0000:01:00.0 memory -1001"}, {"hello 1", "driver -5"}},
        {{"hello 1", "power 0000:01:00.0 121"}, {"hello 1", "driver -1"}},  // above 300 W of 250
        {{"hello 1", "power 0000:01:00.0 4294967295"}, {"hello 1", "driver -1"}},
        {{"hello 1", "temperature 0000:01:00.0 23552 0"}, {"hello 1", "driver -1"}},  // 92 degC, above 91
        {{"hello 1", "voltage 0000:01:00.0 base 1000"}, {"hello 1", "driver -5"}},    // no voltage table
        {{"hello 1", "fan 0000:02:00.0 63"}, {"hello 1", "error no GPU at 0000:02:00.0"}},
        {{"hello 1", "fan 0000:01:00.0 63; reset 0000:01:00.0"},
         {"hello 1", "error not a request of the tuning protocol"}},
        {{"hello 1", std::string(300, 'a'), "hello 1"},
         {"hello 1", "error a request is one line of at most 255 bytes", ""}},
    };
    for (const auto& [lines, answers] : cases) EXPECT_EQ(Raw(setup, lines), answers) << lines[1];
    EXPECT_EQ(setup.TakenSets(), Lines{});
    EXPECT_EQ(Raw(setup, {"hello 1", "fan 0000:01:00.0 63"}), (Lines{"hello 1", "ok"}));
}

TEST_F(ServiceE2e, AClientThatLeavesMidLineChangesNothing) {
    TuningSetup setup;
    RunningService service(setup);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, setup.Socket().c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string partial = "hello 1\nfan 0000:01:00.0 6";
    ASSERT_EQ(send(fd, partial.data(), partial.size(), MSG_NOSIGNAL), static_cast<ssize_t>(partial.size()));
    close(fd);
    EXPECT_EQ(Raw(setup, {"hello 1", "fan-auto 0000:01:00.0"}), (Lines{"hello 1", "ok"}));
    EXPECT_FALSE(Has(setup.TakenSets(), "nvmlDeviceSetFanSpeed_v2 0 0 fan=0 speed=6"));
}

TEST_F(ServiceE2e, ASocketLeftByADeadServiceDoesNotBlockANewOneButALiveServiceIsNotReplaced) {
    TuningSetup setup;
    {
        // A bound socket file nobody listens on, as a killed service leaves it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, setup.Socket().c_str(), sizeof address.sun_path - 1);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    RunningService service(setup);
    EXPECT_EQ(Raw(setup, {"hello 1"}), Lines{"hello 1"}) << service.Log();

    ChildProcess second({setup.install.File("zentroviad").string(), "--socket", setup.Socket().string()},
                        {setup.LibraryPath()}, setup.install.Path(), setup.install.File("second.log"));
    EXPECT_EQ(second.WaitForExit(), 1);
    EXPECT_TRUE(Contains(setup.install.Read("second.log"), "another zentroviad is serving there"));
    EXPECT_EQ(Raw(setup, {"hello 1"}), Lines{"hello 1"}) << "the first still serves";
}

}  // namespace

namespace {

// What one of many connections came to.
struct LoadConnection {
    int fd = -1;
    std::string received;
    bool done = false;
};

// 1000 connections at once, each with hello and ten fan sets: every connection is answered in full or told
// the service is busy, and the service serves afterwards. The time it took is printed (goal: within 10 s).
TEST_F(ServiceE2e, AThousandConnectionsWithTenThousandRequestsAreAllAnsweredOrRefused) {
    constexpr int kConnections = 1000;
    constexpr int kRequestsEach = 10;
    TuningSetup setup;
    RunningService service(setup);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, setup.Socket().c_str(), sizeof address.sun_path - 1);
    std::string requests = "hello 1\n";
    for (int i = 0; i < kRequestsEach; ++i) requests += "fan 0000:01:00.0 " + std::to_string(40 + i) + "\n";

    const auto started = std::chrono::steady_clock::now();
    std::vector<LoadConnection> connections(kConnections);
    for (LoadConnection& connection : connections) {
        connection.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(connect(connection.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        send(connection.fd, requests.data(), requests.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    int answered = 0;
    int busy = 0;
    int open = kConnections;
    const auto deadline = started + 60s;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> fds;
        std::vector<LoadConnection*> owners;
        for (LoadConnection& connection : connections) {
            if (connection.done) continue;
            fds.push_back({connection.fd, POLLIN, 0});
            owners.push_back(&connection);
        }
        poll(fds.data(), fds.size(), 1000);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            LoadConnection& connection = *owners[i];
            char buffer[4096];
            ssize_t n = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) connection.received.append(buffer, static_cast<std::size_t>(n));
            bool refused = connection.received.starts_with("error the service is busy");
            bool complete =
                std::count(connection.received.begin(), connection.received.end(), '\n') == kRequestsEach + 1;
            if (n == 0 || refused || complete) {
                answered += complete ? kRequestsEach : 0;
                busy += refused ? 1 : 0;
                connection.done = true;
                close(connection.fd);
                --open;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("load: %d connections, %d requests: %d answered, %d connections refused as busy, in %.2f s\n",
                kConnections, kConnections * kRequestsEach, answered, busy, seconds);
    EXPECT_EQ(open, 0) << "connections neither answered nor refused";
    EXPECT_EQ(answered + busy * kRequestsEach, kConnections * kRequestsEach);
    EXPECT_GE(answered, static_cast<int>(kRequestsEach));
    EXPECT_EQ(Raw(setup, {"hello 1", "fan-auto 0000:01:00.0"}), (Lines{"hello 1", "ok"})) << service.Log();
}

}  // namespace
