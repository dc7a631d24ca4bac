#pragma once

#include <string>

#include "service/protocol/TuneProtocol.h"

namespace tune {

// A front end's connection to zentroviad. It connects and says hello on the first request and stays
// connected, because a fan level belongs to the connection that set it: closing the connection (or the
// process ending in any way) hands such a level back unless it was set with "hold".
//
// Send never throws and never waits longer than a few seconds. When the service cannot be reached, or speaks
// another protocol version, the answer is an Error whose reason is one sentence for the user; the next
// request tries to connect again.
class TuneClient {
public:
    // An empty path: SocketPath() when connecting.
    explicit TuneClient(std::string path = {}) : path_(std::move(path)) {}
    ~TuneClient() { Close(); }
    TuneClient(const TuneClient&) = delete;
    TuneClient& operator=(const TuneClient&) = delete;

    Answer Send(const Request& request);
    void Close();

private:
    std::optional<Answer> Connect();
    bool WriteLine(const std::string& line);
    std::optional<std::string> ReadLine();

    std::string path_;
    int fd_ = -1;
    std::string received_;
};

}  // namespace tune
