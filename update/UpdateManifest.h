#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/UpdateLimits.h"

// The update manifest "ZentroviaUpdate.xml": the offered version and the archive's address. It comes from
// the network, so it is read with a size limit and without recursion on the document's depth.

struct UpdateManifest {
    std::string version;     // the text of /ZentroviaUpdate/Version, unchanged
    std::string archiveUrl;  // the text of /ZentroviaUpdate/UpdateFiles
};

// Nothing when `bytes` are longer than kMaxManifestBytes or are not an XML document. A missing element (or a
// root of another name) reads as empty text, which no later step accepts.
std::optional<UpdateManifest> ParseManifest(std::string_view bytes);

// The whole file; nothing when it cannot be read or is longer than kMaxManifestBytes.
std::optional<std::string> ReadManifestBytes(const std::string& file);
