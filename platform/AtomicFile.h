#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The temporary file of a replacement is kTemporaryPrefix and six characters, in the folder of the file it
// replaces. A process killed during a save leaves it behind; RemoveLeftoverTemporaries finds it by the name.
inline constexpr std::string_view kTemporaryPrefix = ".zentrovia-tmp-";

// Replaces the file at `path` with `bytes` so that a crash or a full disk never leaves it half written:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file is
// renamed over the old one. On failure the old file is untouched and false is returned.
//
// A symbolic link stays a link: the file it points to is replaced. A file the caller may not write is not
// replaced (a rename alone would ignore its permission). The replacement keeps the old file's mode and
// owner; when the owner cannot be kept, nothing is replaced. A new file gets mode 0644.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Removes from `folder` the temporary files that replacements left when their process died: named as above,
// last changed before `startedAt` (the caller's start) and held by no running replacement, which keeps its
// file locked until the rename. Returns how many it removed.
int RemoveLeftoverTemporaries(const std::filesystem::path& folder, std::filesystem::file_time_type startedAt);

}  // namespace platform
