#include "ctl/MetricsRequest.h"

bool IsMetricsRequest(std::string_view method, std::string_view url) {
    return (method == "GET" || method == "HEAD") && url == "/metrics";
}
