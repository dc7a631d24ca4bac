#include "ctl/CommandLine.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace {

struct CommandSpec {
    Command command;
    const char* words;
    const char* operand;  // a number after the words, or null
    std::vector<std::string_view> options;
    const char* synopsis;
    const char* help;
};

const std::vector<CommandSpec>& Commands() {
    static const std::vector<CommandSpec> commands = {
        {Command::Status,
         "status",
         nullptr,
         {"--gpu", "--json"},
         "status [--gpu N] [--json]",
         "The readings and facts of each GPU: name, PCI address, temperatures, clocks, offsets, power, fan,\n"
         "voltage, utilisation and memory. A table for people; --json writes one JSON object for scripts,\n"
         "with numbers as numbers and null for a reading that failed. --gpu N shows only GPU N (from 0).\n"},
        {Command::Watch,
         "watch",
         nullptr,
         {"--interval", "--csv"},
         "watch [--interval MS] [--csv]",
         "A line of readings per GPU every MS milliseconds (1000 unless told, 100 to 60000) until "
         "interrupted\n"
         "(Ctrl-C, SIGTERM). Each line is flushed at once. --csv writes a header and then rows that\n"
         "spreadsheets open; a reading that failed leaves its field empty.\n"},
        {Command::ProfileShow,
         "profile show",
         nullptr,
         {},
         "profile show",
         "The three stored clock profiles of Zentrovia.xml (the file the tuning program uses). A value that\n"
         "is not stored shows as \"-\".\n"},
        {Command::ProfileApply,
         "profile apply",
         "N",
         {},
         "profile apply N",
         "Sets profile N (1 to 3) on the card as the clock window's Apply does after its profile button:\n"
         "the stored clocks as offsets from the base clocks, the power and temperature targets, and the\n"
         "stored fan level (a value not stored keeps the card's current one). The fan level stays set.\n"},
        {Command::Default,
         "default",
         nullptr,
         {},
         "default",
         "Puts the card back to its defaults as the clock window's Default does: clock offsets and voltage\n"
         "deltas 0, the default power and temperature targets, the fan back to the driver.\n"},
        {Command::FanAuto, "fan auto", nullptr, {}, "fan auto", "Hands the fans back to the driver.\n"},
        {Command::FanLevel,
         "fan level",
         "P",
         {"--hold"},
         "fan level P [--hold]",
         "Sets the fans to the fixed level P percent (within the card's range). Without --hold the level\n"
         "lasts while the command runs: it waits until interrupted (Ctrl-C, SIGTERM) and then hands the "
         "fans\n"
         "back. With --hold it ends at once and the level stays.\n"},
        {Command::Metrics,
         "metrics",
         nullptr,
         {"--listen", "--textfile", "--interval"},
         "metrics [--listen [ADDR:]PORT | --textfile PATH] [--interval MS]",
         "The readings in the Prometheus text format, read every MS milliseconds (1000 unless told), until\n"
         "SIGTERM or Ctrl-C. --listen serves them on http://ADDR:PORT/metrics (127.0.0.1:10077 unless told;\n"
         "ADDR an IPv4 address); --textfile writes them atomically into PATH for node_exporter's textfile\n"
         "collector (name it *.prom; its folder must exist). A reading that failed is left out and counted\n"
         "in zentrovia_read_errors_total.\n"},
    };
    return commands;
}

// The command is `topic`, or `topic` is the first word of its words ("fan" of "fan level").
bool InGroup(const CommandSpec& spec, std::string_view topic) {
    const std::string_view words = spec.words;
    return words == topic ||
           (words.starts_with(topic) && words.size() > topic.size() && words[topic.size()] == ' ');
}

// The command whose words begin the arguments, and how many arguments they take.
const CommandSpec* FindCommand(const std::vector<std::string_view>& args, std::size_t& used) {
    for (const CommandSpec& spec : Commands()) {
        std::string_view words = spec.words;
        std::size_t count = 0;
        bool matches = true;
        while (!words.empty()) {
            const auto space = words.find(' ');
            const std::string_view word = words.substr(0, space);
            if (count >= args.size() || args[count] != word) {
                matches = false;
                break;
            }
            ++count;
            words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
        }
        if (matches) {
            used = count;
            return &spec;
        }
    }
    return nullptr;
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool TakesValue(std::string_view option) {
    return option == "--gpu" || option == "--interval" || option == "--listen" || option == "--textfile";
}

UsageError Usage(const std::string& message) { return {message}; }

Invocation HelpOn(const std::string& topic) {
    Invocation help;
    help.helpTopic = topic;
    return help;
}

std::optional<UsageError> ApplyOption(std::string_view option, std::string_view value,
                                      Invocation& invocation) {
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (option == "--json")
        invocation.json = true;
    else if (option == "--csv")
        invocation.csv = true;
    else if (option == "--hold")
        invocation.hold = true;
    else if (option == "--textfile")
        invocation.textfile = std::string(value);
    else if (option == "--gpu") {
        const auto gpu = WholeNumber(value);
        if (!gpu || *gpu < 0) return Usage("--gpu takes a GPU number from 0, not " + quoted);
        invocation.gpu = gpu;
    } else if (option == "--interval") {
        const auto interval = WholeNumber(value);
        if (!interval || *interval < kMinimumIntervalMs || *interval > kMaximumIntervalMs) {
            return Usage("--interval takes milliseconds from 100 to 60000, not " + quoted);
        }
        invocation.intervalMs = *interval;
    } else if (option == "--listen") {
        invocation.listen = ParseListenAddress(value);
        if (!invocation.listen) return Usage("--listen takes an IPv4 ADDR:PORT or a PORT, not " + quoted);
    }
    return std::nullopt;
}

std::optional<UsageError> ApplyOperand(const CommandSpec& spec, std::string_view text,
                                       Invocation& invocation) {
    const auto number = WholeNumber(text);
    if (spec.command == Command::ProfileApply) {
        if (!number || *number < 1 || *number > 3) {
            return Usage("profile apply takes a profile number from 1 to 3, not \"" + std::string(text) +
                         "\"");
        }
        invocation.profile = *number;
    } else if (spec.command == Command::FanLevel) {
        if (!number || *number < 0 || *number > 100) {
            return Usage("fan level takes a level in percent from 0 to 100, not \"" + std::string(text) +
                         "\"");
        }
        invocation.fanLevel = *number;
    }
    return std::nullopt;
}

std::variant<Invocation, UsageError> ParseCommand(const CommandSpec& spec,
                                                  const std::vector<std::string_view>& args,
                                                  std::size_t next) {
    Invocation invocation;
    invocation.command = spec.command;
    bool operandSeen = false;
    for (; next < args.size(); ++next) {
        const std::string_view arg = args[next];
        if (arg == "--help" || arg == "-h") return HelpOn(spec.words);
        if (arg.starts_with("-") && !WholeNumber(arg)) {
            bool known = false;
            for (std::string_view option : spec.options) known = known || option == arg;
            if (!known) return Usage("unknown option \"" + std::string(arg) + "\" for " + spec.words);
            std::string_view value;
            if (TakesValue(arg)) {
                if (next + 1 >= args.size()) return Usage(std::string(arg) + " needs a value");
                value = args[++next];
            }
            if (auto error = ApplyOption(arg, value, invocation)) return *error;
        } else if (spec.operand != nullptr && !operandSeen) {
            if (auto error = ApplyOperand(spec, arg, invocation)) return *error;
            operandSeen = true;
        } else {
            return Usage("unexpected argument \"" + std::string(arg) + "\" for " + spec.words);
        }
    }
    if (spec.operand != nullptr && !operandSeen) {
        return Usage(std::string(spec.words) + " needs " + spec.operand + ": " + spec.synopsis);
    }
    if (invocation.listen && !invocation.textfile.empty()) {
        return Usage("metrics takes --listen or --textfile, not both");
    }
    return invocation;
}

}  // namespace

std::variant<Invocation, UsageError> ParseCommandLine(int argc, const char* const* argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given; see zentroviactl --help");
    if (args[0] == "--help" || args[0] == "-h") return Invocation{};
    if (args[0] == "help") {
        std::string topic;
        for (std::size_t i = 1; i < args.size(); ++i) topic += (i > 1 ? " " : "") + std::string(args[i]);
        if (HelpText(topic).empty()) return Usage("no help on \"" + topic + "\"");
        return HelpOn(topic);
    }
    std::size_t used = 0;
    const CommandSpec* spec = FindCommand(args, used);
    if (spec == nullptr) {
        const std::string group(args[0]);
        if (HelpText(group).empty())
            return Usage("unknown command \"" + group + "\"; see zentroviactl --help");
        if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) return HelpOn(group);
        std::string choices;
        for (const CommandSpec& member : Commands()) {
            if (InGroup(member, group))
                choices += (choices.empty() ? "" : " or ") + std::string(member.words);
        }
        return Usage("\"" + group + "\" goes with a second word: " + choices);
    }
    return ParseCommand(*spec, args, used);
}

std::string HelpText(const std::string& topic) {
    if (topic.empty()) {
        std::string help =
            "Usage: zentroviactl COMMAND [OPTIONS]\n\n"
            "Reads and sets the graphics card from a terminal or a script, with the settings file and the\n"
            "rules of the Zentrovia tuning program.\n\nCommands:\n";
        for (const CommandSpec& spec : Commands()) help += "  " + std::string(spec.synopsis) + "\n";
        return help +
               "\n'zentroviactl help COMMAND' or 'zentroviactl COMMAND --help' tells more.\n"
               "Exit status: 0 success, 1 a setting was refused or failed, 2 a usage error.\n";
    }
    // A command, or a group of them ("fan").
    std::string help;
    for (const CommandSpec& spec : Commands()) {
        if (InGroup(spec, topic)) {
            help += (help.empty() ? "" : "\n") +
                    ("Usage: zentroviactl " + std::string(spec.synopsis) + "\n\n") + spec.help;
        }
    }
    return help;
}
