#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces the file at `path` with `bytes` so that a crash or a full disk never leaves it half written:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file is
// renamed over the old one. On failure the old file is untouched and false is returned.
//
// A symbolic link stays a link: the file it points to is replaced. A file the caller may not write is not
// replaced (a rename alone would ignore its permission). The replacement keeps the old file's mode and
// owner; when the owner cannot be kept, nothing is replaced. A new file gets mode 0644.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace platform
