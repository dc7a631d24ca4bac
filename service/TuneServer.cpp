#include "service/TuneServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

tune::Answer Error(std::string reason) { return {tune::AnswerKind::Error, 0, std::move(reason)}; }

int TerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace

int TuneServer::Run() {
    int signals = TerminationSignals();
    std::vector<pollfd> fds;
    while (true) {
        fds.assign({{signals, POLLIN, 0}, {listener_, POLLIN, 0}});
        for (const Connection& connection : connections_) fds.push_back({connection.fd, POLLIN, 0});
        int ready = poll(fds.data(), fds.size(), PollTimeoutMs());
        if (ready < 0 && errno != EINTR) {
            std::perror("zentroviad: poll");
            break;
        }
        if (fds[0].revents != 0) break;
        // Connections first, so that the fds polled still match the list.
        auto connection = connections_.begin();
        for (std::size_t i = 2; i < fds.size(); ++i) {
            auto next = std::next(connection);
            bool timedOut = !connection->lineSeen &&
                            Clock::now() - connection->opened >= std::chrono::seconds(kHelloTimeoutSeconds);
            if (timedOut || (fds[i].revents != 0 && !Receive(*connection))) Close(connection);
            connection = next;
        }
        if (fds[1].revents & POLLIN) Accept();
    }
    while (!connections_.empty()) Close(connections_.begin());
    close(signals);
    int failed = tuner_.HandEveryFanBack();
    std::fprintf(stderr, "zentroviad: ended; every fan handed back%s\n", failed ? " but one failed" : "");
    return failed ? 1 : 0;
}

int TuneServer::PollTimeoutMs() const {
    int timeout = -1;
    for (const Connection& connection : connections_) {
        if (connection.lineSeen) continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            connection.opened + std::chrono::seconds(kHelloTimeoutSeconds) - Clock::now());
        int ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0)) + 1;
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    return timeout;
}

void TuneServer::Accept() {
    // Everything waiting is taken, so that a burst of clients is answered in one go.
    while (true) {
        int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (connections_.size() >= kMaxConnections) {
            std::string busy =
                tune::FormatAnswer(Error("the service is busy: " + std::to_string(kMaxConnections) +
                                         " connections are open; try again"));
            send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(fd);
            continue;
        }
        Connection connection;
        connection.fd = fd;
        connection.id = nextId_++;
        connection.peer = PeerOf(fd);
        connection.opened = Clock::now();
        connections_.push_back(std::move(connection));
    }
}

bool TuneServer::Receive(Connection& connection) {
    char buffer[tune::kMaxLineBytes];
    ssize_t n = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) return false;  // the client has gone, maybe mid-line: nothing of that line is done
    connection.received.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = connection.received.find('\n')) != std::string::npos) {
        std::string line = connection.received.substr(0, end);
        connection.received.erase(0, end + 1);
        connection.lineSeen = true;
        if (!Handle(connection, line)) return false;
    }
    if (connection.received.size() >= tune::kMaxLineBytes) {
        Answer(connection, Error("a request is one line of at most " +
                                 std::to_string(tune::kMaxLineBytes - 1) + " bytes"));
        return false;
    }
    return true;
}

bool TuneServer::Handle(Connection& connection, const std::string& line) {
    std::optional<tune::Request> request = tune::ParseRequest(line);
    if (!request) return Answer(connection, Error("not a request of the tuning protocol"));
    if (request->operation == tune::Operation::Hello) {
        if (request->value != tune::kProtocolVersion) {
            Answer(connection,
                   Error(tune::VersionMismatch(tune::kProtocolVersion, static_cast<int>(request->value))));
            return false;
        }
        connection.greeted = true;
        return Write(connection,
                     tune::FormatRequest({tune::Operation::Hello, {}, tune::kProtocolVersion, false}));
    }
    if (!connection.greeted) {
        Answer(connection,
               Error("the first line must be \"hello " + std::to_string(tune::kProtocolVersion) + "\""));
        return false;
    }
    if (!connection.access) {
        connection.access = connection.peer
                                ? DecideAccess(*connection.peer, config_)
                                : AccessDecision{false, "the client's credentials cannot be read"};
        if (!connection.access->allowed && connection.peer) {
            std::fprintf(stderr, "zentroviad: refused uid %u (pid %d): %s\n", connection.peer->uid,
                         static_cast<int>(connection.peer->pid), connection.access->reason.c_str());
        }
    }
    if (!connection.access->allowed) {
        return Answer(connection, {tune::AnswerKind::Denied, 0, connection.access->reason});
    }
    tune::Answer answer = tuner_.Apply(*request);
    std::string gpu = tune::FormatPciAddress(request->gpu);
    if (answer.kind == tune::AnswerKind::Ok) {
        if (request->operation == tune::Operation::FanLevel) {
            fanOwners_[gpu] = {request->gpu, connection.id, request->flag};
        } else if (request->operation == tune::Operation::FanAuto ||
                   request->operation == tune::Operation::Reset) {
            fanOwners_.erase(gpu);
        }
    }
    return Answer(connection, answer);
}

bool TuneServer::Answer(Connection& connection, const tune::Answer& answer) {
    return Write(connection, tune::FormatAnswer(answer));
}

// A client that lets its answers pile up until the socket is full is not waited for.
bool TuneServer::Write(Connection& connection, const std::string& text) {
    ssize_t n = send(connection.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n == static_cast<ssize_t>(text.size());
}

void TuneServer::Close(std::list<Connection>::iterator connection) {
    for (auto owner = fanOwners_.begin(); owner != fanOwners_.end();) {
        if (owner->second.connection != connection->id) {
            ++owner;
            continue;
        }
        const char* outcome = owner->second.held                      ? "held"
                              : tuner_.HandFanBack(owner->second.gpu) ? "handed back"
                                                                      : "could not be handed back";
        std::fprintf(stderr, "zentroviad: client gone; fan of %s %s\n", owner->first.c_str(), outcome);
        owner = fanOwners_.erase(owner);
    }
    close(connection->fd);
    connections_.erase(connection);
}
