#pragma once

// Serves the latest metrics page over HTTP from libmicrohttpd's own thread. The readings are taken on the
// caller's thread and handed over with Publish, so a slow or hostile client never holds them up: a request
// only copies the page last published.

#include <mutex>
#include <string>

#include "ctl/ListenAddress.h"

struct MHD_Daemon;

class MetricsServer {
public:
    MetricsServer() = default;
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds and starts serving; false with `error` saying what failed and why (an address in use ...).
    bool Start(const ListenAddress& address, std::string& error);
    void Publish(std::string page);
    // The page for one request.
    std::string Page();

private:
    std::mutex mutex_;
    std::string page_;
    MHD_Daemon* daemon_ = nullptr;
};
