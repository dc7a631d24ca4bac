// The tuning protocol's lines: every request and answer reads back as itself, and the table of bad lines
// that the service answers with an error.

#include <gtest/gtest.h>

#include <string>

#include "service/protocol/TuneProtocol.h"

namespace {

using namespace tune;

const PciAddress kGpu{0, 1, 0, 0};

TEST(TuneProtocol, EveryRequestReadsBackAsItself) {
    const std::pair<Request, const char*> cases[] = {
        {{Operation::Hello, {}, 1, false}, "hello 1\n"},
        {{Operation::GraphicsClockOffset, kGpu, -200, false}, "clock 0000:01:00.0 graphics -200\n"},
        {{Operation::MemoryClockOffset, kGpu, 1500, false}, "clock 0000:01:00.0 memory 1500\n"},
        {{Operation::BaseVoltageDelta, kGpu, 25000, false}, "voltage 0000:01:00.0 base 25000\n"},
        {{Operation::OverVoltageDelta, kGpu, 87500, false}, "voltage 0000:01:00.0 over 87500\n"},
        {{Operation::PowerTarget, kGpu, 110, false}, "power 0000:01:00.0 110\n"},
        {{Operation::TemperatureTarget, kGpu, 21478, true}, "temperature 0000:01:00.0 21478 1\n"},
        {{Operation::FanLevel, {0x10000, 0xab, 0x1f, 7}, 63, false}, "fan 10000:ab:1f.7 63\n"},
        {{Operation::FanLevel, kGpu, 63, true}, "fan 0000:01:00.0 63 hold\n"},
        {{Operation::FanAuto, kGpu, 0, false}, "fan-auto 0000:01:00.0\n"},
        {{Operation::Reset, kGpu, 0, false}, "reset 0000:01:00.0\n"},
    };
    for (const auto& [request, line] : cases) {
        EXPECT_EQ(FormatRequest(request), line);
        std::string text = line;
        EXPECT_EQ(ParseRequest(text.substr(0, text.size() - 1)), request) << line;
    }
}

TEST(TuneProtocol, ABadLineIsNoRequest) {
    // "fan 0000:01:00.0 00...0063": 255 bytes, a line end makes 256.
    const std::string longest(kMaxLineBytes - 1 - std::string("fan 0000:01:00.0 63").size(), '0');
    const std::string cases[] = {
        "",
        "hello",
        "hello 0",
        "hello one",
        "HELLO 1",
        "fan 0000:01:00.0",      // no level
        "fan 0000:01:00.0 101",  // above 100 %
        "fan 0000:01:00.0 -1",
        "fan 0000:01:00.0 +63",
        "fan 0000:01:00.0 63 keep",
        "fan 0000:01:00.0 63 hold hold",
        "fan 0000:01:00.0  63",  // two spaces
        " fan 0000:01:00.0 63",
        "fan 0000:01:00.0 63 ",
        "fan 0000:01:00.0 63\r",
        "fan 0000:01:00.0 6\t3",
        "fan 0:01:00.0 63",  // short domain
        "fan 0000:1:00.0 63",
        "fan 0000:01:20.0 63",  // device above 31
        "fan 0000:01:00.8 63",  // function above 7
        "fan 0000:01:00 63",
        "fan 0000-01-00.0 63",
        "fan 0x00:01:00.0 63",
        "clock 0000:01:00.0 shader 100",
        "clock 0000:01:00.0 graphics",
        "clock 0000:01:00.0 graphics 2147483648",  // beyond 32 bits
        "clock 0000:01:00.0 graphics 99999999999999999999999",
        "voltage 0000:01:00.0 under 1",
        "power 0000:01:00.0 -1",
        "power 0000:01:00.0 4294967296",
        "power 0000:01:00.0 1.5",
        "temperature 0000:01:00.0 21478",
        "temperature 0000:01:00.0 21478 2",
        "fan-auto 0000:01:00.0 63",
        "reset",
        "rm -rf /",
        "fan 0000:01:00.0 6\xc3\xa9",  // not ASCII
        std::string("fan 0000:01:00.0 6\0"
                    "3",
                    19),
        "fan 0000:01:00.0 0" + longest + "63",  // 257 bytes with its line end
    };
    for (const std::string& line : cases) EXPECT_EQ(ParseRequest(line), std::nullopt) << '"' << line << '"';
    EXPECT_TRUE(ParseRequest("fan 0000:01:00.0 " + longest + "63")) << "256 bytes with its end is a line";
}

TEST(TuneProtocol, AnswersReadBackAndAReasonIsKeptToOneLine) {
    const Answer cases[] = {
        {},
        {AnswerKind::Driver, -5, {}},
        {AnswerKind::Denied, 0, "this user may not tune"},
        {AnswerKind::Error, 0, "no GPU at 0000:02:00.0"},
    };
    for (const Answer& answer : cases) {
        std::string line = FormatAnswer(answer);
        EXPECT_EQ(ParseAnswer(line.substr(0, line.size() - 1)), answer) << line;
    }
    std::string line = FormatAnswer({AnswerKind::Error, 0, std::string(1000, 'x') + "\nok"});
    EXPECT_EQ(line.size(), kMaxLineBytes);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    for (const char* bad : {"", "okay", "driver", "driver x", "error", "denied ", "fine 1"}) {
        EXPECT_EQ(ParseAnswer(bad), std::nullopt) << bad;
    }
}

TEST(TuneProtocol, TheSocketIsWhereTheEnvironmentPoints) {
    unsetenv(kSocketVariable);
    EXPECT_EQ(SocketPath(), "/run/zentrovia/tune.sock");
    setenv(kSocketVariable, "/tmp/elsewhere.sock", 1);
    EXPECT_EQ(SocketPath(), "/tmp/elsewhere.sock");
    unsetenv(kSocketVariable);
}

}  // namespace
