#pragma once

// The readings as text: the status table for people, JSON for scripts, and the lines of watch (key=value,
// or CSV that spreadsheets open). A reading that failed shows as "n/a", null, or an empty field.

#include <string>
#include <vector>

#include "ctl/GpuSnapshot.h"

std::string StatusTable(const std::vector<GpuSnapshot>& gpus);
std::string StatusJson(const std::vector<GpuSnapshot>& gpus);

// `time` is the local time of the reading, "2026-12-15T19:45:01".
std::string WatchLine(const std::string& time, const GpuSnapshot& gpu);
std::string CsvHeader();
std::string CsvRow(const std::string& time, const GpuSnapshot& gpu);
