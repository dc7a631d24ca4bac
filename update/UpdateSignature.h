#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Ed25519 signatures of update files, made and checked in pieces so an archive is never held whole. A
// signature covers a file's bytes followed by a trailer: nothing for the manifest, the signed manifest's
// version text for the archive, so an old archive cannot pass under a newer manifest. Signature files hold
// the 64 raw signature bytes.
struct UpdatePublicKey {
    std::array<unsigned char, 32> bytes{};

    // From 64 hex digits (the build setting's form); empty for any other text.
    static std::optional<UpdatePublicKey> FromHex(std::string_view hex);
};

// False when the file or the signature cannot be read or the signature does not match.
bool VerifyFileSignature(const std::string& path, std::string_view trailer, const std::string& signaturePath,
                         const UpdatePublicKey& key);

// The same for bytes already read (a manifest, checked and then parsed from the very same bytes).
bool VerifyBytesSignature(std::string_view bytes, const std::string& signaturePath,
                          const UpdatePublicKey& key);

// The signing half, for the release tool and the tests. `secretKeyHex` is the 64-byte secret key in hex.
// Writes the signature file; false when the key is malformed or a file cannot be read or written.
bool SignFile(const std::string& path, std::string_view trailer, const std::string& signaturePath,
              std::string_view secretKeyHex);
