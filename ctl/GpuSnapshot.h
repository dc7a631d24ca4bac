#pragma once

// One reading of everything the command line shows of a GPU. A value the driver did not give is absent,
// never 0, so that no output shows a failed reading as a real one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ctl/Quantities.h"

struct GpuSnapshot {
    int index = 0;
    std::string name;
    std::string pciAddress;  // "0000:BB:00.0"; the GPU's index when the bus cannot be read
    // Memory in bytes, voltage in µV, the others in the unit their key names.
    std::array<std::optional<std::int64_t>, kQuantityCount> values;
    int failedReadings = 0;  // driver readings that failed while this snapshot was taken

    const std::optional<std::int64_t>& operator[](Quantity quantity) const {
        return values[static_cast<std::size_t>(quantity)];
    }
};

// Reads GPU `index` of the connected record (it becomes the selected GPU).
GpuSnapshot ReadGpuSnapshot(int index);

// Every GPU, or only `onlyGpu`.
std::vector<GpuSnapshot> ReadGpuSnapshots(std::optional<int> onlyGpu = std::nullopt);
