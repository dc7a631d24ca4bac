#pragma once

#include <string>

// Results of ExtractArchive. Only zero against non-zero matters to the updater; a failing read of the
// archive's directory gives minizip's own (negative) code.
namespace extraction_result {
inline constexpr int kExtracted = 0;
inline constexpr int kNotStarted = -1;           // an empty argument, no destination, no archive
inline constexpr int kCannotCreateFile = 512;    // a file could not be created or moved into place
inline constexpr int kReadOrWriteFailed = 1024;  // inflating, checksum, size or writing failed
inline constexpr int kEntryRefused = 2048;  // a name or kind of entry that may not be installed, two entries
                                            // naming one file, or an archive past the limits
}  // namespace extraction_result

// Unpacks the zip archive at `archivePath` over the absolute folder `destination`. Every entry is checked
// and written into a staging folder inside the destination first, and only then moved into place, so on
// any failure the destination is left as it was. The move into place is journalled (StagedInstall), so a kill
// or power cut leaves the old or the new set of files.
int ExtractArchive(const std::string& archivePath, const std::string& destination);

// The update's install: ExtractArchive over the installation folder with the settings file and its
// "/Zentrovia/Version" set to `version` in the same change, so the files and the version that describes them
// are never out of step. The settings file from the archive is taken when it brings one.
int InstallUpdate(const std::string& archivePath, const std::string& installation,
                  const std::string& version);
