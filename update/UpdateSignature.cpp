#include "update/UpdateSignature.h"

#include <sodium.h>

#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kPieceSize = 16384;

template <std::size_t N>
bool BytesFromHex(std::string_view hex, std::array<unsigned char, N>& bytes) {
    std::size_t length = 0;
    const char* end = nullptr;
    return hex.size() == 2 * N &&
           sodium_hex2bin(bytes.data(), N, hex.data(), hex.size(), nullptr, &length, &end) == 0 &&
           length == N && end == hex.data() + hex.size();
}

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool HashFile(crypto_sign_state& state, const std::string& path, std::string_view trailer) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> piece(kPieceSize);
    while (in) {
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        if (in.bad()) return false;
        crypto_sign_update(&state, piece.data(), static_cast<unsigned long long>(in.gcount()));
    }
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(trailer.data()), trailer.size());
    return true;
}

bool ReadSignature(const std::string& signaturePath,
                   std::array<unsigned char, crypto_sign_BYTES>& signature) {
    std::ifstream signatureFile(signaturePath, std::ios::binary);
    signatureFile.read(reinterpret_cast<char*>(signature.data()), signature.size());
    return signatureFile.gcount() == static_cast<std::streamsize>(signature.size()) &&
           signatureFile.peek() == std::ifstream::traits_type::eof();
}

// `feed` hands the signed bytes to the state; false when they cannot be read.
template <typename Feed>
bool Verify(Feed feed, const std::string& signaturePath, const UpdatePublicKey& key) {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    if (!SodiumReady() || !ReadSignature(signaturePath, signature)) return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    return feed(state) && crypto_sign_final_verify(&state, signature.data(), key.bytes.data()) == 0;
}

}  // namespace

std::optional<UpdatePublicKey> UpdatePublicKey::FromHex(std::string_view hex) {
    UpdatePublicKey key;
    if (!BytesFromHex(hex, key.bytes)) return std::nullopt;
    return key;
}

bool VerifyFileSignature(const std::string& path, std::string_view trailer, const std::string& signaturePath,
                         const UpdatePublicKey& key) {
    return Verify([&](crypto_sign_state& state) { return HashFile(state, path, trailer); }, signaturePath,
                  key);
}

bool VerifyBytesSignature(std::string_view bytes, const std::string& signaturePath,
                          const UpdatePublicKey& key) {
    return Verify(
        [&](crypto_sign_state& state) {
            crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            return true;
        },
        signaturePath, key);
}

bool SignFile(const std::string& path, std::string_view trailer, const std::string& signaturePath,
              std::string_view secretKeyHex) {
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    if (!SodiumReady() || !BytesFromHex(secretKeyHex, secretKey)) return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    const bool signedFile =
        HashFile(state, path, trailer) &&
        crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.data()) == 0;
    sodium_memzero(secretKey.data(), secretKey.size());
    if (!signedFile) return false;
    std::ofstream out(signaturePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(signature.data()), signature.size());
    return static_cast<bool>(out.flush());
}
