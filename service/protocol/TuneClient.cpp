#include "service/protocol/TuneClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tune {

namespace {

constexpr int kAnswerTimeoutMs = 5000;

Answer Failure(std::string reason) { return Answer{AnswerKind::Error, 0, std::move(reason)}; }

}  // namespace

void TuneClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    received_.clear();
}

std::optional<Answer> TuneClient::Connect() {
    const std::string path = path_.empty() ? SocketPath() : path_;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return Failure("the service's socket path is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Failure("cannot make a socket: " + std::string(std::strerror(errno)));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::string why = std::strerror(errno);
        Close();
        return Failure("the tuning service zentroviad is not running (nothing answers at " + path + ": " +
                       why + ")");
    }
    std::optional<Answer> hello;
    if (WriteLine(FormatRequest(Request{Operation::Hello, {}, kProtocolVersion, false}))) {
        if (std::optional<std::string> line = ReadLine()) {
            std::optional<Request> theirs = ParseRequest(*line);
            if (theirs && theirs->operation == Operation::Hello && theirs->value == kProtocolVersion) {
                return std::nullopt;
            }
            if (theirs && theirs->operation == Operation::Hello) {
                hello = Failure(VersionMismatch(static_cast<int>(theirs->value), kProtocolVersion));
            } else {
                hello = ParseAnswer(*line);
            }
        }
    }
    Close();
    return hello.value_or(Failure("the tuning service zentroviad did not answer at " + path));
}

bool TuneClient::WriteLine(const std::string& line) {
    std::size_t sent = 0;
    while (sent < line.size()) {
        ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> TuneClient::ReadLine() {
    while (true) {
        std::size_t end = received_.find('\n');
        if (end != std::string::npos) {
            std::string line = received_.substr(0, end);
            received_.erase(0, end + 1);
            return line;
        }
        if (received_.size() >= kMaxLineBytes) return std::nullopt;
        pollfd waiting{fd_, POLLIN, 0};
        int ready = ::poll(&waiting, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[kMaxLineBytes];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        received_.append(buffer, static_cast<std::size_t>(n));
    }
}

Answer TuneClient::Send(const Request& request) {
    // A connection the service has closed (a restart, an idle drop) is found on the write or the read; one
    // new connection is tried then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool fresh = fd_ < 0;
        if (fresh) {
            if (std::optional<Answer> failed = Connect()) return *failed;
        }
        if (WriteLine(FormatRequest(request))) {
            if (std::optional<std::string> line = ReadLine()) {
                if (std::optional<Answer> answer = ParseAnswer(*line)) return *answer;
                Close();
                return Failure("the tuning service zentroviad gave an answer this program cannot read");
            }
        }
        Close();
        if (fresh) break;
    }
    return Failure("the tuning service zentroviad closed the connection");
}

}  // namespace tune
