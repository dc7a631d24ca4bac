// metrics against the simulated card: the listener's answers and limits, the textfile, and the page checked
// by promtool.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/ctl/CtlProcess.h"
#include "tests/ctl/LoopbackHttp.h"

namespace {

// promtool's verdict on a page: its exit status and what it said.
CtlResult Promtool(const std::filesystem::path& folder, const std::string& page) {
    const std::string file = (folder / "page.prom").string();
    std::ofstream(file, std::ios::binary) << page;
    PipedProcess promtool({"sh", "-c", "promtool check metrics < \"$0\"", file});
    CtlResult result;
    result.exitCode = promtool.Wait();
    result.out = promtool.Output();
    result.err = promtool.Errors();
    return result;
}

class MetricsListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        metrics =
            ctl.Start({"metrics", "--listen", "127.0.0.1:" + std::to_string(port), "--interval", "200"});
        ASSERT_EQ(StatusCode(GetOnceUp(port, "/metrics")), "200") << metrics->Errors();
    }

    CtlInstallation ctl{"two-gpus.xml"};
    int port = FreeLoopbackPort();
    std::unique_ptr<PipedProcess> metrics;
};

TEST_F(MetricsListenerTest, ServesAPageThatPromtoolAccepts) {
    const std::string answer = Get(port, "/metrics");
    EXPECT_EQ(StatusCode(answer), "200");
    EXPECT_NE(answer.find("text/plain; version=0.0.4; charset=utf-8"), std::string::npos) << answer;
    const std::string page = Body(answer);
    EXPECT_NE(
        page.find("zentrovia_graphics_clock_hertz{gpu=\"0000:02:00.0\",name=\"NVIDIA Simulated SG 750\"}"),
        std::string::npos)
        << page;
    const CtlResult verdict = Promtool(ctl.Folder().Path(), page);
    EXPECT_EQ(verdict.exitCode, 0) << verdict.out << verdict.err;
    EXPECT_EQ(verdict.out + verdict.err, "");
    EXPECT_EQ(metrics->Stop(SIGTERM), 0) << metrics->Errors();
}

TEST_F(MetricsListenerTest, AnswersOnlyGetOfTheMetricsPath) {
    struct Case {
        const char* request;
        const char* status;
    };
    const Case cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", "404"},
        {"GET /metrics/ HTTP/1.0\r\n\r\n", "404"},
        {"GET /metricsx HTTP/1.0\r\n\r\n", "404"},
        {"POST /metrics HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", "404"},
        {"DELETE /metrics HTTP/1.0\r\n\r\n", "404"},
        {"GET /metrics?x=1 HTTP/1.0\r\n\r\n", "200"},
        {"HEAD /metrics HTTP/1.0\r\n\r\n", "200"},
        // No request line at all: the library hangs up without an answer.
        {"GARBAGE\r\n\r\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusCode(Exchange(port, c.request)), c.status) << c.request;
    EXPECT_EQ(Body(Exchange(port, "HEAD /metrics HTTP/1.0\r\n\r\n")), "");
}

TEST_F(MetricsListenerTest, OversizedRequestsAreRefusedAndSlowClientsHoldUpNobody) {
    const std::string huge = "GET /metrics HTTP/1.0\r\nX-Filler: " + std::string(64 * 1024, 'a') + "\r\n\r\n";
    const std::string refused = StatusCode(Exchange(port, huge));
    EXPECT_NE(refused, "200");

    // Clients that send half a request and then nothing, fewer than one address may hold.
    std::vector<int> stalled;
    for (int i = 0; i < 3; ++i) {
        const int fd = ConnectLoopback(port);
        ASSERT_GE(fd, 0);
        send(fd, "GET /met", 8, MSG_NOSIGNAL);
        stalled.push_back(fd);
    }
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(StatusCode(Get(port, "/metrics")), "200");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    for (const int fd : stalled) close(fd);
}

TEST(MetricsAddressTest, AnAddressInUseIsAOneLineError) {
    CtlInstallation ctl;
    const int port = FreeLoopbackPort();
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    const CtlResult result = ctl.Run({"metrics", "--listen", "127.0.0.1:" + std::to_string(port)});
    close(taken);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("zentroviactl: cannot listen on 127.0.0.1:" + std::to_string(port) +
                              ": Address already in use\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(ctl.Journal().empty());
}

TEST(MetricsTextfileTest, WritesTheSamePageAtomicallyIntoARelativePath) {
    CtlInstallation ctl("frozen.xml");
    const std::filesystem::path folder = ctl.Folder().Path() / "textfiles";
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / "zentrovia.prom";
    auto metrics =
        ctl.Start({"metrics", "--textfile", "zentrovia.prom", "--interval", "100"}, folder.string());
    std::string page;
    for (int i = 0; i < 200 && page.find("zentrovia_read_errors_total") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(file, std::ios::binary);
        page.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(metrics->Stop(SIGTERM), 0) << metrics->Errors();
    EXPECT_NE(
        page.find(
            "zentrovia_temperature_celsius{gpu=\"0000:01:00.0\",name=\"NVIDIA Simulated SG 970\"} 55\n"),
        std::string::npos)
        << page;
    EXPECT_EQ(Promtool(ctl.Folder().Path(), page).exitCode, 0);
    // Only the page itself is left: every write went through a temporary file renamed over it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
