#include "update/SignedDownload.h"

#include <system_error>

#include "platform/Download.h"
#include "update/UpdateNames.h"

namespace {

constexpr std::uint64_t kSignatureBytes = 64;

}  // namespace

bool DownloadSigned(const SignedDownload& download, const UpdatePublicKey& key) {
    const std::string file = download.file.string();
    const std::string signature = file + update_names::kSignatureSuffix;
    const platform::DownloadRequest signatureRequest{.url = download.url + update_names::kSignatureSuffix,
                                                     .path = signature,
                                                     .connectTimeout = download.connectTimeout,
                                                     .totalTimeout = download.totalTimeout,
                                                     .cancel = download.cancel,
                                                     .maxBytes = kSignatureBytes};
    const platform::DownloadRequest bodyRequest{.url = download.url,
                                                .path = file,
                                                .connectTimeout = download.connectTimeout,
                                                .totalTimeout = download.totalTimeout,
                                                .cancel = download.cancel,
                                                .maxBytes = download.maxBytes,
                                                .accept = [&](const std::string& body) {
                                                    return VerifyFileSignature(body, download.trailer,
                                                                               signature, key);
                                                }};
    if (platform::DownloadToFile(signatureRequest) && platform::DownloadToFile(bodyRequest)) return true;
    std::error_code ignored;
    std::filesystem::remove(signature, ignored);
    return false;
}
