#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "update/UpdateManifest.h"
#include "update/UpdateSignature.h"

// The manifest and its detached signature as they lie in a folder ("ZentroviaUpdate.xml" and
// "ZentroviaUpdate.xml.sig"): the update check leaves them there for the updater, which checks them again.

// Downloads the manifest and its signature into `folder`; the manifest takes its name only once verified.
// False, with neither file left, when either download fails or the signature does not match.
bool FetchSignedManifest(const std::string& manifestUrl, const std::filesystem::path& folder,
                         const UpdatePublicKey& key, const std::atomic<bool>* cancel);

// The manifest of `folder`, read once, checked against its signature and parsed from the same bytes; nothing
// when either file is missing, too long or unreadable, or the signature does not match.
std::optional<UpdateManifest> LoadSignedManifest(const std::filesystem::path& folder,
                                                 const UpdatePublicKey& key);

void RemoveManifest(const std::filesystem::path& folder);
