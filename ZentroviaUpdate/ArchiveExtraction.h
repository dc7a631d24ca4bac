#pragma once

#include <string>

// Results of ExtractArchive. Only zero against non-zero matters to the updater; a failing read of the
// archive's directory gives minizip's own (negative) code.
namespace extraction_result {
inline constexpr int kExtracted = 0;
inline constexpr int kNotStarted = -1;           // an empty argument, no destination, no archive
inline constexpr int kCannotCreateFile = 512;    // a file could not be created or moved into place
inline constexpr int kReadOrWriteFailed = 1024;  // inflating, checksum, size or writing failed
inline constexpr int kEntryRefused = 2048;       // a name or kind of entry that may not be installed
}  // namespace extraction_result

// Unpacks the zip archive at `archivePath` over the absolute folder `destination`. Every entry is checked
// and written into a staging folder inside the destination first, and only then moved into place, so on
// any failure the destination is left as it was.
int ExtractArchive(const std::string& archivePath, const std::string& destination);
