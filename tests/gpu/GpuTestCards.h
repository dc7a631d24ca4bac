#pragma once

#include <string>

// A card description of tests/gpu/cards.
inline std::string TestCard(const std::string& name) { return std::string(GPU_TEST_CARDS) + "/" + name; }
