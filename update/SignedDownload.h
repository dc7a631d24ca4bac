#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "update/UpdateSignature.h"

struct SignedDownload {
    std::string url{};
    std::filesystem::path file{};
    std::string_view trailer{};  // what the signature covers after the file's bytes
    std::uint64_t maxBytes = 0;
    std::chrono::seconds connectTimeout{10};
    std::chrono::seconds totalTimeout{60};
    const std::atomic<bool>* cancel = nullptr;
};

// Fetches the detached signature (`url` + ".sig") to `file` + ".sig", then `url` under a temporary name
// beside `file`; the body takes the name `file` only once the signature over it (and the trailer) is good.
// A body longer than `maxBytes` stops the download at once. On failure neither file is left behind.
bool DownloadSigned(const SignedDownload& download, const UpdatePublicKey& key);
