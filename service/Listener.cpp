#include "service/Listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SomeoneListens(const sockaddr_un& address) {
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    bool answered = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return answered;
}

}  // namespace

int OpenListener(const std::string& path, std::string& error) {
    int passed = sd_listen_fds(1);
    if (passed > 0) {
        if (passed == 1 && sd_is_socket_unix(SD_LISTEN_FDS_START, SOCK_STREAM, 1, nullptr, 0) > 0) {
            return SD_LISTEN_FDS_START;
        }
        error = "systemd passed sockets other than one listening Unix stream socket";
        return -1;
    }
    if (path.empty()) {
        error = "no socket: start through zentroviad.socket, or give --socket PATH";
        return -1;
    }
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        error = path + ": not a usable socket path";
        return -1;
    }
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            error = path + ": exists and is not a socket";
            return -1;
        }
        if (SomeoneListens(address)) {
            error = path + ": another zentroviad is serving there";
            return -1;
        }
        unlink(path.c_str());  // left by a service that died
    }
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0666) != 0 || listen(listener, SOMAXCONN) != 0) {
        error = path + ": " + std::strerror(errno);
        if (listener >= 0) close(listener);
        return -1;
    }
    return listener;
}
