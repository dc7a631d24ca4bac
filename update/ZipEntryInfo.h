#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// What the extraction needs of one archive entry, from its central directory record.
struct ZipEntryInfo {
    // Flags of the attribute set, with the values the archive's readers have always used.
    static constexpr unsigned kReadOnly = 1;
    static constexpr unsigned kHidden = 2;
    static constexpr unsigned kSystem = 4;
    static constexpr unsigned kFolder = 16;
    static constexpr unsigned kArchive = 32;
    static constexpr unsigned kNormal = 128;
    // Folder entries of the first pass: made by DOS or Windows archivers without Unix permissions.
    static constexpr unsigned kDosFolder = kNormal | kFolder | kReadOnly;
    static constexpr unsigned kDosArchivedFolder = kDosFolder | kArchive;

    int index = 0;
    std::string name;
    unsigned attributes = kNormal;
    std::time_t accessTime = 0;
    std::time_t creationTime = 0;
    std::time_t modificationTime = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    bool symbolicLink = false;
    bool encrypted = false;
    // Permission bits recorded by a Unix archiver; empty when the entry carries none.
    std::optional<unsigned> unixPermissions;

    bool IsFolder() const { return (attributes & kFolder) != 0; }
    bool IsFirstPassFolder() const { return attributes == kDosFolder || attributes == kDosArchivedFolder; }
};

// Names longer than this are refused.
inline constexpr std::size_t kMaxEntryNameBytes = 259;

unsigned AttributeSetOf(std::uint32_t externalAttributes);

// Reads the archive's current entry; a minizip error code on failure, UNZ_OK otherwise.
int ReadCurrentEntryInfo(unzFile archive, int index, ZipEntryInfo& entry);
