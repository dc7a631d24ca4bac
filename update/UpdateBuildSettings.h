#pragma once

#include <optional>
#include <string>

#include "update/UpdateSignature.h"

// What the build fixes about updates (CMake settings ZENTROVIA_UPDATE_HOST and ZENTROVIA_UPDATE_PUBLIC_KEY);
// nothing here is read at run time.

// The manifest's address on the update server.
std::string BuiltInManifestUrl();

// The key every update is signed with; empty when the build set none, and then no update is trusted.
std::optional<UpdatePublicKey> BuiltInUpdateKey();
