#pragma once

// What a running process has used so far, from /proc: CPU time and peak resident memory.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

struct Usage {
    double cpuSeconds = 0;
    long peakResidentKB = 0;
};

inline Usage UsageOf(pid_t pid) {
    Usage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which ends with the last ')': utime and stime are fields 14 and 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14 || number == 15) ticks += std::stol(field);
    }
    usage.cpuSeconds = static_cast<double>(ticks) / sysconf(_SC_CLK_TCK);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) usage.peakResidentKB = std::stol(line.substr(6));
    }
    return usage;
}
