#pragma once

#include <string>

#include "simgpu/CardDescription.h"

namespace simgpu {

// Reads simgpu.xml. On any fault (missing file, bad XML, unknown element or attribute, a value that is not a
// number or lies out of range) returns false with a one-line explanation in `error`.
bool ReadCardDescription(const std::string& path, CardDescription& card, std::string& error);

}  // namespace simgpu
