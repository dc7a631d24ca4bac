#include "update/SignedManifest.h"

#include <chrono>
#include <system_error>

#include "update/SignedDownload.h"
#include "update/UpdateNames.h"

namespace fs = std::filesystem;
using namespace update_names;

namespace {

constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::chrono::seconds kManifestTimeout{30};

fs::path SignatureOf(const fs::path& file) { return file.string() + kSignatureSuffix; }

}  // namespace

bool FetchSignedManifest(const std::string& manifestUrl, const fs::path& folder, const UpdatePublicKey& key,
                         const std::atomic<bool>* cancel) {
    return DownloadSigned({.url = manifestUrl,
                           .file = folder / kManifestFile,
                           .maxBytes = kMaxManifestBytes,
                           .connectTimeout = kConnectTimeout,
                           .totalTimeout = kManifestTimeout,
                           .cancel = cancel},
                          key);
}

std::optional<UpdateManifest> LoadSignedManifest(const fs::path& folder, const UpdatePublicKey& key) {
    const auto bytes = ReadManifestBytes((folder / kManifestFile).string());
    if (!bytes || !VerifyBytesSignature(*bytes, SignatureOf(folder / kManifestFile).string(), key))
        return std::nullopt;
    return ParseManifest(*bytes);
}

void RemoveManifest(const fs::path& folder) {
    std::error_code ignored;
    fs::remove(folder / kManifestFile, ignored);
    fs::remove(SignatureOf(folder / kManifestFile), ignored);
}
