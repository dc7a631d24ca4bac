#pragma once

#include <sys/types.h>

#include <string>

inline constexpr const char* kTuneAction = "org.zentrovia.tune";

struct PolkitAnswer {
    bool authorized = false;
    std::string reason;  // why not, as the end of a sentence: "said no", "cannot be reached: ..."
};

// Asks polkit on the system bus ($DBUS_SYSTEM_BUS_ADDRESS honoured) whether the process `pid` (known by its
// start time, so a reused pid is not mistaken for it) may do kTuneAction, without interaction.
PolkitAnswer AskPolkit(pid_t pid, uid_t uid);
