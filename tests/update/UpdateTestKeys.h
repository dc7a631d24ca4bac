#pragma once

#include <fstream>
#include <string>

#include "ZentroviaUpdate/UpdateSignature.h"

// The test key pair under tests/update/keys; no release build trusts it.
inline std::string ReadKeyLine(const std::string& name) {
    std::ifstream in(std::string(UPDATE_TEST_KEYS) + "/" + name);
    std::string hex;
    std::getline(in, hex);
    return hex;
}
inline std::string TestSecretKey() { return ReadKeyLine("test-update.key"); }
inline UpdatePublicKey TestPublicKey() { return *UpdatePublicKey::FromHex(ReadKeyLine("test-update.pub")); }
