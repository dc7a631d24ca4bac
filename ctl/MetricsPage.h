#pragma once

// The readings in the Prometheus text exposition format: prefix zentrovia_, base units, # HELP and # TYPE
// for each family, the labels gpu (the PCI address) and name. A reading that failed is left out of the page
// and counted in zentrovia_read_errors_total instead.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ctl/GpuSnapshot.h"

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

class MetricsPage {
public:
    // Adds the snapshots' failed readings to the counters and makes the page of these snapshots.
    std::string Update(const std::vector<GpuSnapshot>& gpus);

private:
    std::map<int, std::uint64_t> readErrors_;  // by GPU index, since the start
};

// The stored number in the metric's base unit.
double BaseValue(const QuantityName& name, std::int64_t stored);
