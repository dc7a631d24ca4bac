// Signs an update for the release process and the tests:
//   sign-update <private-key-file> <manifest.xml> [<archive.zip>]
//       writes <manifest.xml>.sig, and <archive.zip>.sig over the archive followed by the manifest's version
//   sign-update --generate <private-key-file> <public-key-file>
//       makes a key pair; the public key file holds the value of ZENTROVIA_UPDATE_PUBLIC_KEY
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "update/UpdateManifest.h"
#include "update/UpdateNames.h"
#include "update/UpdateSignature.h"

namespace {

int Usage() {
    std::fputs(
        "usage: sign-update <private-key-file> <manifest.xml> [<archive.zip>]\n"
        "       sign-update --generate <private-key-file> <public-key-file>\n",
        stderr);
    return 2;
}

template <std::size_t N>
std::string Hex(const unsigned char (&bytes)[N]) {
    std::string hex(2 * N + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, N);
    hex.pop_back();
    return hex;
}

int Generate(const std::string& privateFile, const std::string& publicFile) {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    if (sodium_init() < 0 || crypto_sign_keypair(publicKey, secretKey) != 0) return 1;
    // The private key is readable by its owner only.
    umask(077);
    std::ofstream(privateFile) << Hex(secretKey) << '\n';
    std::ofstream(publicFile) << Hex(publicKey) << '\n';
    sodium_memzero(secretKey, sizeof secretKey);
    return 0;
}

std::string ReadKey(const std::string& file) {
    std::ifstream in(file);
    std::string hex;
    std::getline(in, hex);
    return hex;
}

int Sign(const std::string& keyFile, const std::string& manifest, const std::string& archive) {
    const std::string key = ReadKey(keyFile);
    if (!SignFile(manifest, "", manifest + update_names::kSignatureSuffix, key)) {
        std::fprintf(stderr, "sign-update: cannot sign %s with the key in %s\n", manifest.c_str(),
                     keyFile.c_str());
        return 1;
    }
    if (archive.empty()) return 0;
    const auto bytes = ReadManifestBytes(manifest);
    const auto fields = bytes ? ParseManifest(*bytes) : std::nullopt;
    const std::string version = fields ? fields->version : std::string();
    if (version.empty()) {
        std::fprintf(stderr, "sign-update: %s has no %s\n", manifest.c_str(),
                     update_names::kManifestVersionPath);
        return 1;
    }
    if (!SignFile(archive, version, archive + update_names::kSignatureSuffix, key)) {
        std::fprintf(stderr, "sign-update: cannot sign %s\n", archive.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--generate") return Generate(argv[2], argv[3]);
    if (argc == 3 || argc == 4) return Sign(argv[1], argv[2], argc == 4 ? argv[3] : "");
    return Usage();
}
