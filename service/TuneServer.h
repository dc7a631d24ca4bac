#pragma once

// The service's one loop: the listening socket, the connections and the termination signals, on one thread.
//  - at most kMaxConnections connections; one more is told the service is busy and closed;
//  - a connection that has not sent one whole line kHelloTimeoutSeconds after it was made is closed;
//  - a line longer than the protocol's limit, or a client that does not read its answers, ends its
//  connection;
//  - a fan level belongs to the connection that set it and is handed back when that connection ends, unless
//    it was set with "hold";
//  - SIGTERM, SIGINT and SIGHUP hand every fan back and end the loop.

#include <sys/types.h>

#include <chrono>
#include <list>
#include <map>
#include <optional>
#include <string>

#include "service/GpuTuner.h"
#include "service/PeerAccess.h"
#include "service/ServiceConfig.h"

inline constexpr std::size_t kMaxConnections = 32;
inline constexpr int kHelloTimeoutSeconds = 60;

class TuneServer {
public:
    TuneServer(int listener, ServiceConfig config, GpuTuner& tuner)
        : listener_(listener), config_(std::move(config)), tuner_(tuner) {}

    // Serves until a termination signal; 0 then, after every fan was handed back (1 when one failed).
    int Run();

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int fd = -1;
        unsigned long id = 0;
        std::optional<Peer> peer;
        Clock::time_point opened;
        bool lineSeen = false;
        bool greeted = false;
        std::optional<AccessDecision> access;
        std::string received;
    };
    struct FanOwner {
        tune::PciAddress gpu;
        unsigned long connection = 0;
        bool held = false;
    };

    void Accept();
    // False when the connection is to be closed.
    bool Receive(Connection& connection);
    bool Handle(Connection& connection, const std::string& line);
    bool Answer(Connection& connection, const tune::Answer& answer);
    bool Write(Connection& connection, const std::string& text);
    void Close(std::list<Connection>::iterator connection);
    int PollTimeoutMs() const;

    int listener_;
    ServiceConfig config_;
    GpuTuner& tuner_;
    std::list<Connection> connections_;
    std::map<std::string, FanOwner> fanOwners_;  // formatted PCI address -> owner
    unsigned long nextId_ = 1;
};
