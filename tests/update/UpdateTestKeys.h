#pragma once

#include <sodium.h>

#include <fstream>
#include <string>

#include "update/UpdateSignature.h"

// The test key pair under tests/update/keys; no release build trusts it.
inline std::string ReadKeyLine(const std::string& name) {
    std::ifstream in(std::string(UPDATE_TEST_KEYS) + "/" + name);
    std::string hex;
    std::getline(in, hex);
    return hex;
}
inline std::string TestSecretKey() { return ReadKeyLine("test-update.key"); }
inline UpdatePublicKey TestPublicKey() { return *UpdatePublicKey::FromHex(ReadKeyLine("test-update.pub")); }

// A secret key no build trusts, for signatures that must be refused.
inline std::string OtherSecretKey() {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    if (sodium_init() < 0) return {};
    crypto_sign_keypair(publicKey, secretKey);
    char hex[2 * crypto_sign_SECRETKEYBYTES + 1];
    return sodium_bin2hex(hex, sizeof hex, secretKey, sizeof secretKey);
}
