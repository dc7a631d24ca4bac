#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds real zip archives for the update tests with minizip's writer.
struct TestEntry {
    // External attributes as the archivers write them.
    static constexpr std::uint32_t kUnixFile = 0100644u << 16;
    static constexpr std::uint32_t kUnixExecutable = 0100755u << 16;
    static constexpr std::uint32_t kUnixReadOnlyFile = 0100444u << 16;
    static constexpr std::uint32_t kUnixFolder = (040755u << 16) | 0x10;
    static constexpr std::uint32_t kUnixSymbolicLink = 0120777u << 16;
    static constexpr std::uint32_t kDosFolder = 0x10;
    static constexpr std::uint32_t kDosArchivedFolder = 0x30;

    std::string name{};
    std::string bytes{};
    std::uint32_t externalAttributes = kUnixFile;
    bool madeByUnix = true;
    bool stored = false;  // no compression, so the bytes can be found in the archive
    std::optional<std::uint32_t> modificationTime{};  // an extended timestamp ("UT") field
    // A raw deflate stream written as it is, with the size and checksum claimed below.
    std::optional<std::string> rawDeflate{};
    std::uint64_t claimedSize = 0;
    std::uint32_t claimedCrc = 0;

    static TestEntry File(std::string name, std::string bytes) { return {.name = name, .bytes = bytes}; }
    static TestEntry Folder(std::string name) { return {.name = name, .externalAttributes = kUnixFolder}; }
};

// False when minizip refused the archive.
bool WriteTestArchive(const std::string& path, const std::vector<TestEntry>& entries);

// A raw deflate stream of `bytes`.
std::string RawDeflate(const std::string& bytes);
std::uint32_t Crc32(const std::string& bytes);

// Flips the first byte of `needle` where it occurs in the file (a stored entry's data).
bool CorruptFirstOccurrence(const std::string& path, const std::string& needle);
