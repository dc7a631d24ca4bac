#include "ctl/MetricsServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ctl/MetricsPage.h"
#include "ctl/MetricsRequest.h"

namespace {

constexpr const char* kNotFound = "404 page not found\n";

MHD_Result Queue(MHD_Connection* connection, unsigned status, const std::string& body, const char* type) {
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

// The page for GET /metrics, 404 for anything else; a request body is never read.
MHD_Result Answer(void* server, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char*, size_t*, void**) {
    if (!IsMetricsRequest(method, url)) return Queue(connection, MHD_HTTP_NOT_FOUND, kNotFound, "text/plain");
    return Queue(connection, MHD_HTTP_OK, static_cast<MetricsServer*>(server)->Page(), kMetricsContentType);
}

// The listening socket is made here, so that a failure says why (libmicrohttpd would only fail).
int ListenOn(const ListenAddress& address, std::string& error) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(address.port);
    inet_pton(AF_INET, address.host.c_str(), &socketAddress.sin_addr);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        error = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

MetricsServer::~MetricsServer() {
    if (daemon_ != nullptr) MHD_stop_daemon(daemon_);  // closes the listening socket too
}

bool MetricsServer::Start(const ListenAddress& address, std::string& error) {
    const int fd = ListenOn(address, error);
    if (fd < 0) return false;
    daemon_ = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL, 0, nullptr, nullptr, &Answer,
                               this, MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_CONNECTION_LIMIT,
                               kMaxConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMaxConnectionsPerAddress,
                               MHD_OPTION_CONNECTION_TIMEOUT, kConnectionTimeoutSeconds,
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, kRequestMemoryBytes, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        close(fd);
        error = "the HTTP library could not start";
        return false;
    }
    return true;
}

void MetricsServer::Publish(std::string page) {
    std::lock_guard lock(mutex_);
    page_ = std::move(page);
}

std::string MetricsServer::Page() {
    std::lock_guard lock(mutex_);
    return page_;
}
