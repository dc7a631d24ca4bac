#pragma once

// What the fake management library knows of one GPU: what fakenvml.txt describes, and what the calls have
// set since the library was initialised. Units are the library's own: MHz, milliwatts, whole degC, percent.

#include <string>
#include <vector>

namespace fakenvml {

struct FakeDevice {
    std::string name = "NVIDIA Fake FN 4070";
    std::string vbios = "95.04.31.00.2C";
    unsigned domain = 0;
    unsigned bus = 1;
    unsigned long long memoryTotalMB = 12288;
    unsigned long long memoryUsedMB = 1024;
    unsigned busWidth = 192;
    unsigned graphicsMHz = 2475;
    unsigned memoryMHz = 10501;
    unsigned smMHz = 2475;
    unsigned baseGraphicsMHz = 1920;
    unsigned baseMemoryMHz = 10501;
    unsigned boostGraphicsMHz = 2475;
    unsigned boostMemoryMHz = 10501;
    unsigned gpuLoad = 37;
    unsigned memoryLoad = 21;
    unsigned temperatureC = 61;
    unsigned acousticMinC = 60;
    unsigned acousticC = 87;
    unsigned acousticMaxC = 91;
    unsigned powerUseMW = 180000;
    unsigned powerDefaultMW = 250000;
    unsigned powerMinMW = 125000;
    unsigned powerMaxMW = 300000;
    unsigned powerLimitMW = 250000;
    unsigned fans = 2;
    unsigned fanMinPercent = 30;
    unsigned fanMaxPercent = 100;
    unsigned fanDefaultPercent = 45;
    unsigned fanRpm = 1500;
    int graphicsOffsetMHz = 0;
    int graphicsOffsetMinMHz = -200;
    int graphicsOffsetMaxMHz = 250;
    int memoryOffsetMHz = 0;
    int memoryOffsetMinMHz = -1000;
    int memoryOffsetMaxMHz = 1500;
    bool clockOffsetsCall = true;  // false: a driver before the per-state offset call
    int setStatus = 0;             // what every set answers when not 0 (4: no permission)
    unsigned onlySetRefused = 0;   // when not 0, setStatus applies to this set alone (1 is the first)
    unsigned setsSeen = 0;
    bool rootOnly = false;  // every set answers "no permission" to a process that is not root
    // Per fan, filled at initialisation: the speed and the policy (0 automatic, 1 manual).
    std::vector<unsigned> fanPercent;
    std::vector<unsigned> fanPolicy;
};

struct FakeSystem {
    std::string driverVersion = "550.54.14";
    std::vector<FakeDevice> devices;
};

// Reads `path`: "key=value" lines, "#" comments, and a line "device" before each GPU's keys. False with a
// message naming the line when the file cannot be used.
bool ReadDescription(const std::string& path, FakeSystem& system, std::string& error);

}  // namespace fakenvml
