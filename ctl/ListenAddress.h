#pragma once

// Where the metrics listener binds: an IPv4 address and a port, 127.0.0.1 unless told otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A port of its own among the Prometheus project's default port allocations (the GPU exporters already
// there have 9400 and 9835).
inline constexpr std::uint16_t kDefaultMetricsPort = 10077;

struct ListenAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = kDefaultMetricsPort;

    std::string Text() const { return host + ":" + std::to_string(port); }
};

// "ADDR:PORT" or "PORT"; ADDR a dotted IPv4 address. Nothing when the text is neither.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);
