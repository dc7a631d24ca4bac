#include "platform/Download.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace platform {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kAllowedProtocols = "http,https";

DownloadHandler& CurrentHandler() {
    static DownloadHandler handler;
    return handler;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

bool CurlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct Target {
    std::FILE* file;
    std::uint64_t written = 0;
    std::uint64_t maxBytes = 0;
};

// A short count ends the transfer with an error, which is how a body over the limit stops at once.
size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
    auto* to = static_cast<Target*>(target);
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
    if (to->maxBytes != 0 && to->written + bytes > to->maxBytes) return 0;
    to->written += bytes;
    return std::fwrite(data, size, count, to->file) * size;
}

int StopWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag != nullptr && flag->load() ? 1 : 0;
}

bool Transfer(const DownloadRequest& request, Target& target) {
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) return false;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &target);
    if (request.maxBytes != 0)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, request.cancel);
    return curl_easy_perform(handle) == CURLE_OK;
}

bool DownloadWithCurl(const DownloadRequest& request) {
    if (request.url.empty() || request.path.empty() || !CurlReady()) return false;
    const std::string partial = request.path + ".part";
    bool received = false;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
        if (!file) return false;
        Target target{file.get(), 0, request.maxBytes};
        received = Transfer(request, target);
        received = std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0 && received;
    }
    received = received && (!request.accept || request.accept(partial));
    std::error_code error;
    if (received) std::filesystem::rename(partial, request.path, error);
    if (!received || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

bool DownloadToFile(const DownloadRequest& request) {
    if (auto& handler = CurrentHandler()) return handler(request);
    return DownloadWithCurl(request);
}

void SetDownloadHandler(DownloadHandler handler) { CurrentHandler() = std::move(handler); }

}  // namespace platform
