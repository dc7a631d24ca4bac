#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces the file at `path` with `bytes` so that a crash or a full disk never leaves it half written:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file is
// renamed over the old one. On failure the old file is untouched and false is returned.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace platform
