#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// One download of a URL to a local file. The time-outs keep an unreachable server from holding the caller
// for minutes; `cancel`, when given, ends a running transfer as soon as it becomes true.
struct DownloadRequest {
    std::string url;
    std::string path;
    std::chrono::seconds connectTimeout{10};
    std::chrono::seconds totalTimeout{60};
    const std::atomic<bool>* cancel = nullptr;
    // A body longer than this (0: any length) stops the transfer at once and fails it.
    std::uint64_t maxBytes = 0;
    // Asked about the whole body, still under its temporary name, before it takes the file's name; false
    // fails the download. Empty: every whole body is taken.
    std::function<bool(const std::string& temporaryFile)> accept{};
};

using DownloadHandler = std::function<bool(const DownloadRequest&)>;

// Fetches the URL (http or https only, at most a few redirects, an HTTP error status fails) into the file.
// The bytes arrive in the temporary file `path + ".part"`, are flushed to disk, and replace the file only
// when the whole body came and `accept` took it; on failure the temporary file is removed, the file is left
// as it was and false is returned.
bool DownloadToFile(const DownloadRequest& request);

// Test seam: later downloads go to `handler`; an empty handler restores the real one.
void SetDownloadHandler(DownloadHandler handler);

}  // namespace platform
