#pragma once

#include <istream>
#include <string>
#include <vector>

#include "simgpu/CardDescription.h"
#include "simgpu/GpuSettings.h"

namespace simgpu {

// simgpu.state: "gpu<N>.<key>=<value>" lines. Loading starts from the defaults of each described GPU and
// takes every stored value that still fits the description; the others are dropped with a note on standard
// error.
std::vector<GpuSettings> LoadState(const std::string& path, const std::vector<GpuDescription>& gpus);

// Replaces the file atomically; false when it could not be written.
bool SaveState(const std::string& path, const std::vector<GpuSettings>& settings);

// The file's text: what LoadState reads from `in` (naming `source` in its notes) and what SaveState writes.
std::vector<GpuSettings> ParseState(std::istream& in, const std::string& source,
                                    const std::vector<GpuDescription>& gpus);
std::string StateText(const std::vector<GpuSettings>& settings);

}  // namespace simgpu
