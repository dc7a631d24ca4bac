#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.0 server on 127.0.0.1, serving files the test puts in it: GET of a known path answers 200
// with the bytes, anything else 404. It records every requested path. The port is the given one, or one the
// system picks; the constructor throws std::runtime_error when it cannot listen.
class LocalHttpServer {
public:
    explicit LocalHttpServer(int port = 0);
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
