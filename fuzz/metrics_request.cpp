// The input as the bytes a client sends to the metrics listener on 127.0.0.1: libmicrohttpd parses them under
// the listener's limits and hands the request to its answer. Whatever comes, the listener answers or hangs up
// and stays up; a 200 goes only to GET or HEAD, and carries exactly the page published.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "ctl/MetricsServer.h"
#include "fuzz/FuzzCheck.h"

namespace {

const std::string kPage =
    "# HELP zentrovia_temperature_celsius GPU temperature.\n"
    "# TYPE zentrovia_temperature_celsius gauge\n"
    "zentrovia_temperature_celsius{gpu=\"0000:01:00.0\",name=\"SG 970\"} 55\n";

struct Listener {
    MetricsServer server;
    std::uint16_t port = 0;

    Listener() {
        std::signal(SIGPIPE, SIG_IGN);
        server.Publish(kPage);
        std::string error;
        for (ListenAddress address; !port && address.port < 65000; address.port += 97) {
            if (server.Start(address, error)) port = address.port;
        }
        FuzzCheck(port != 0, "the listener starts on a loopback port");
    }
};

int Connect(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FuzzCheck(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0, "the listener is up");
    return fd;
}

// Everything the listener sends until it closes.
std::string Answer(int fd) {
    std::string answer;
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        // Far beyond its 5 s idle time-out: the run is niced on a shared machine, and a starved thread is no
        // hang.
        FuzzCheck(poll(&wait, 1, 50000) == 1, "the listener answers or hangs up");
        char buffer[16384];
        const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) return answer;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Listener listener;
    const int fd = Connect(listener.port);
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the listener hung up early, as it may on a bad request
        sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    const std::string answer = Answer(fd);
    close(fd);

    const std::string_view request(reinterpret_cast<const char*>(data), size);
    if (answer.size() >= 12 && answer.compare(9, 3, "200") == 0) {
        // The library skips what it takes for empty lines and reads the method as a C string; whatever it
        // skipped, a GET or a HEAD must be there.
        FuzzCheck(
            request.find("GET") != std::string_view::npos || request.find("HEAD") != std::string_view::npos,
            "only GET and HEAD get the page");
        const auto body = answer.find("\r\n\r\n");
        FuzzCheck(body != std::string::npos, "a 200 has its headers");
        const std::string_view sentBody = std::string_view(answer).substr(body + 4);
        // A pipelined request may follow with answers of its own.
        FuzzCheck(sentBody.empty() || sentBody.starts_with(kPage), "the page goes out whole and unchanged");
    }
    return 0;
}
