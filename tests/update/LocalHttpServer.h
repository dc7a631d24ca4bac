#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.0 server on 127.0.0.1 and a port the system picks, serving files the test puts in it:
// GET of a known path answers 200 with the bytes, anything else 404. It records every requested path.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Serve(const std::string& path, std::string bytes);
    void Remove(const std::string& path);
    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;
    std::vector<std::string> RequestedPaths() const;

private:
    void AcceptLoop();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> requested_;
    std::thread thread_;
};
