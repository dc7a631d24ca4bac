#pragma once

// The program defines one static instance of this so that the global record connects to the driver while the
// static objects are built, before any window exists. Without a driver library the start-up error is shown
// and the process ends with code 0; the driver is released when the process ends.
class GpuAccessStartup {
public:
    GpuAccessStartup();
    ~GpuAccessStartup();
    GpuAccessStartup(const GpuAccessStartup&) = delete;
    GpuAccessStartup& operator=(const GpuAccessStartup&) = delete;
};
