#pragma once

#include <cstddef>
#include <cstdint>

// What an update may be at most. Whatever comes from the update server is held to these before it is used:
// a download that passes its limit is stopped at once and removed, an archive past one is refused whole.
inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;
inline constexpr std::uint64_t kMaxArchiveBytes = 512ull << 20;
inline constexpr std::uint64_t kMaxArchiveEntries = 20000;
inline constexpr std::uint64_t kMaxInflatedBytes = 2ull << 30;
