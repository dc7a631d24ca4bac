#pragma once

// What the metrics listener answers to a request: the page for GET (or HEAD) /metrics, 404 for anything
// else. The HTTP itself is libmicrohttpd's; these are the limits it is given.

#include <cstddef>
#include <string_view>

inline constexpr unsigned kMaxConnections = 16;
inline constexpr unsigned kMaxConnectionsPerAddress = 4;
// A client that sends or reads nothing for this long is dropped, so a stalled one holds no slot.
inline constexpr unsigned kConnectionTimeoutSeconds = 5;
// Request line and headers must fit in this (a scraper sends a few hundred bytes); larger ones are refused.
inline constexpr std::size_t kRequestMemoryBytes = 8192;

bool IsMetricsRequest(std::string_view method, std::string_view url);
