// ZentroviaUpdate.xml as an update server, or whoever stands between it and the user, may send it: read with
// its size limit and without recursion, and its version compared with the installed one.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "update/UpdateManifest.h"
#include "update/VersionText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder folder;
    const std::string file = folder.Write("ZentroviaUpdate.xml", data, size);
    const auto bytes = ReadManifestBytes(file);
    FuzzCheck(bytes.has_value() == (size <= kMaxManifestBytes), "the size limit decides what is read");
    if (!bytes) return 0;
    FuzzCheck(*bytes == std::string_view(reinterpret_cast<const char*>(data), size),
              "the file is read whole");
    const auto manifest = ParseManifest(*bytes);
    if (!manifest) return 0;
    for (std::string_view installed : {"", "1", "99999999999999999999", "-5"}) {
        FuzzCheck(
            !(IsNewerVersion(installed, manifest->version) && IsNewerVersion(manifest->version, installed)),
            "of two versions at most one is newer");
    }
    FuzzCheck(!IsNewerVersion(manifest->version, manifest->version), "no version is newer than itself");
    return 0;
}
