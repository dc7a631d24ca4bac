#include <gtest/gtest.h>

#include <variant>

#include "ctl/CommandLine.h"

namespace {

std::variant<Invocation, UsageError> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zentroviactl");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

struct UsageCase {
    std::vector<const char*> args;
    const char* says;  // a part of the one-line message
};

TEST(CommandLineTest, EveryMistakeIsAUsageErrorThatNamesIt) {
    const UsageCase cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"status", "--verbose"}, "unknown option \"--verbose\""},
        {{"status", "--gpu"}, "--gpu needs a value"},
        {{"status", "--gpu", "one"}, "not \"one\""},
        {{"status", "--gpu", "-1"}, "not \"-1\""},
        {{"status", "extra"}, "unexpected argument \"extra\""},
        {{"watch", "--interval", "99"}, "100 to 60000"},
        {{"watch", "--interval", "60001"}, "100 to 60000"},
        {{"watch", "--interval", "1s"}, "not \"1s\""},
        {{"watch", "--json"}, "unknown option \"--json\""},
        {{"profile"}, "goes with a second word: profile show or profile apply"},
        {{"fan", "up"}, "goes with a second word: fan auto or fan level"},
        {{"profile", "apply"}, "needs N"},
        {{"profile", "apply", "0"}, "from 1 to 3, not \"0\""},
        {{"profile", "apply", "4"}, "from 1 to 3, not \"4\""},
        {{"profile", "apply", "2x"}, "not \"2x\""},
        {{"profile", "apply", "1", "2"}, "unexpected argument \"2\""},
        {{"fan", "level"}, "needs P"},
        {{"fan", "level", "101"}, "0 to 100, not \"101\""},
        {{"fan", "level", "-5"}, "0 to 100, not \"-5\""},
        {{"fan", "auto", "--hold"}, "unknown option \"--hold\""},
        {{"metrics", "--listen", "localhost:10077"}, "not \"localhost:10077\""},
        {{"metrics", "--listen", "127.0.0.1:70000"}, "not \"127.0.0.1:70000\""},
        {{"metrics", "--listen", "127.0.0.1:"}, "not \"127.0.0.1:\""},
        {{"metrics", "--listen", "9000", "--textfile", "/tmp/x.prom"}, "not both"},
        {{"help", "nothing"}, "no help on \"nothing\""},
    };
    for (const UsageCase& c : cases) {
        const auto parsed = Parse(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << shown;
        const std::string& message = std::get<UsageError>(parsed).message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(CommandLineTest, ReadsEachCommandWithItsValues) {
    const Invocation watch = std::get<Invocation>(Parse({"watch", "--csv", "--interval", "250"}));
    EXPECT_EQ(watch.command, Command::Watch);
    EXPECT_TRUE(watch.csv);
    EXPECT_EQ(watch.intervalMs, 250);

    const Invocation status = std::get<Invocation>(Parse({"status", "--json", "--gpu", "1"}));
    EXPECT_EQ(status.command, Command::Status);
    EXPECT_TRUE(status.json);
    EXPECT_EQ(status.gpu, 1);

    const Invocation apply = std::get<Invocation>(Parse({"profile", "apply", "3"}));
    EXPECT_EQ(apply.command, Command::ProfileApply);
    EXPECT_EQ(apply.profile, 3);

    const Invocation fan = std::get<Invocation>(Parse({"fan", "level", "--hold", "45"}));
    EXPECT_EQ(fan.command, Command::FanLevel);
    EXPECT_EQ(fan.fanLevel, 45);
    EXPECT_TRUE(fan.hold);

    const Invocation metrics = std::get<Invocation>(Parse({"metrics", "--listen", "0.0.0.0:9999"}));
    ASSERT_TRUE(metrics.listen);
    EXPECT_EQ(metrics.listen->Text(), "0.0.0.0:9999");
    EXPECT_EQ(metrics.intervalMs, kDefaultIntervalMs);

    const Invocation portOnly = std::get<Invocation>(Parse({"metrics", "--listen", "9101"}));
    EXPECT_EQ(portOnly.listen->Text(), "127.0.0.1:9101");
}

TEST(CommandLineTest, EveryCommandHasItsHelp) {
    for (const char* topic : {"status", "watch", "profile show", "profile apply", "default", "fan auto",
                              "fan level", "metrics"}) {
        const std::string help = HelpText(topic);
        EXPECT_TRUE(help.starts_with(std::string("Usage: zentroviactl ") + topic)) << help;
    }
    const Invocation asked = std::get<Invocation>(Parse({"fan", "level", "--help"}));
    EXPECT_EQ(asked.command, Command::Help);
    EXPECT_EQ(asked.helpTopic, "fan level");
    const std::string group = HelpText("fan");
    EXPECT_NE(group.find("zentroviactl fan auto"), std::string::npos);
    EXPECT_NE(group.find("zentroviactl fan level"), std::string::npos);
    const std::string all = HelpText("");
    EXPECT_NE(all.find("metrics [--listen"), std::string::npos);
    EXPECT_NE(all.find("Exit status"), std::string::npos);
}

}  // namespace
