#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "service/ServiceConfig.h"

// Who is at the other end of a connection, as the kernel tells it (SO_PEERCRED), and whether that peer may
// tune.
struct Peer {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<Peer> PeerOf(int socket);

struct AccessDecision {
    bool allowed = false;
    std::string reason;  // why not, one sentence for the user
};

// Root may; a member of an allowed group may (the primary group counts); anyone else only when polkit allows
// the action org.zentrovia.tune for the peer's process. No polkit means no.
AccessDecision DecideAccess(const Peer& peer, const ServiceConfig& config);
