#pragma once

#include <atomic>
#include <chrono>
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
};

using DownloadHandler = std::function<bool(const DownloadRequest&)>;

// Fetches the URL (http or https only, at most a few redirects, an HTTP error status fails) into the file.
// The bytes arrive in a temporary file beside it, which replaces the file only when the whole body came;
// on failure the file is left as it was and false is returned.
bool DownloadToFile(const DownloadRequest& request);

// Test seam: later downloads go to `handler`; an empty handler restores the real one.
void SetDownloadHandler(DownloadHandler handler);

}  // namespace platform
