#pragma once

// What the user asked for, read from the arguments. Anything not understood is a usage error with a
// one-line message; nothing is read from standard input or the environment.

#include <optional>
#include <string>
#include <variant>

#include "ctl/ListenAddress.h"

enum class Command { Help, Status, Watch, ProfileShow, ProfileApply, Default, FanAuto, FanLevel, Metrics };

inline constexpr int kDefaultIntervalMs = 1000;
// Periods outside this would either busy the card or look hung.
inline constexpr int kMinimumIntervalMs = 100;
inline constexpr int kMaximumIntervalMs = 60000;

struct Invocation {
    Command command = Command::Help;
    std::string helpTopic;  // Help: the command asked about, empty for all
    std::optional<int> gpu;
    bool json = false;
    bool csv = false;
    int intervalMs = kDefaultIntervalMs;
    int profile = 0;  // 1 to 3
    int fanLevel = 0;
    bool hold = false;
    std::optional<ListenAddress> listen;
    std::string textfile;
};

struct UsageError {
    std::string message;
};

std::variant<Invocation, UsageError> ParseCommandLine(int argc, const char* const* argv);

// The help of one command (its words, such as "fan level"), or of all when `topic` is empty; empty for a
// topic that is no command.
std::string HelpText(const std::string& topic);
