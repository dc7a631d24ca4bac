#include "service/PeerAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "service/PolkitCheck.h"

std::optional<Peer> PeerOf(int socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
    return Peer{credentials.pid, credentials.uid, credentials.gid};
}

namespace {

// The user's groups from the group database, the peer's primary group included.
std::vector<gid_t> GroupsOf(const Peer& peer) {
    std::vector<gid_t> groups{peer.gid};
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(peer.uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return groups;
    }
    int count = 64;
    std::vector<gid_t> list(static_cast<std::size_t>(count));
    if (getgrouplist(entry.pw_name, peer.gid, list.data(), &count) < 0) {
        list.resize(static_cast<std::size_t>(count));
        if (getgrouplist(entry.pw_name, peer.gid, list.data(), &count) < 0) return groups;
    }
    groups.insert(groups.end(), list.begin(), list.begin() + count);
    return groups;
}

bool InAllowedGroup(const Peer& peer, const ServiceConfig& config) {
    std::vector<gid_t> groups = GroupsOf(peer);
    std::vector<char> buffer(16384);
    for (const std::string& name : config.allowedGroups) {
        group entry{};
        group* found = nullptr;
        if (getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
            continue;
        }
        for (gid_t gid : groups) {
            if (gid == found->gr_gid) return true;
        }
    }
    return false;
}

std::string GroupList(const ServiceConfig& config) {
    std::string list;
    for (const std::string& name : config.allowedGroups) list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "(none configured)" : list;
}

}  // namespace

AccessDecision DecideAccess(const Peer& peer, const ServiceConfig& config) {
    if (peer.uid == 0 || InAllowedGroup(peer, config)) return {true, {}};
    PolkitAnswer polkit = AskPolkit(peer.pid, peer.uid);
    if (polkit.authorized) return {true, {}};
    return {false, "this user may not tune: join one of the groups " + GroupList(config) +
                       " (allowed-groups in " + kDefaultConfigPath + "), or ask the administrator; polkit " +
                       polkit.reason};
}
