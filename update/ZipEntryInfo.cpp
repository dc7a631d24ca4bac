#include "update/ZipEntryInfo.h"

#include <sys/stat.h>

#include <vector>

namespace {

constexpr std::uint32_t kUnixFolderFlag = 0x40000000;
constexpr std::uint32_t kUnixOwnerWrite = 0x00800000;
constexpr std::uint32_t kDosFolderFlag = 0x10;
constexpr std::uint32_t kDosArchiveFlag = 0x20;
constexpr std::uint32_t kDosHiddenFlag = 0x02;
constexpr std::uint32_t kDosReadOnlyFlag = 0x01;
constexpr std::uint32_t kDosSystemFlag = 0x04;
constexpr unsigned kMadeByUnix = 3;
constexpr unsigned kEncryptedFlag = 0x1;
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;

// DOS date and time as they stand, with no time-zone conversion.
std::time_t TimeOfDosFields(const tm_unz& date) {
    std::tm fields{};
    fields.tm_year = static_cast<int>(date.tm_year) - 1900;
    fields.tm_mon = static_cast<int>(date.tm_mon);
    fields.tm_mday = static_cast<int>(date.tm_mday);
    fields.tm_hour = static_cast<int>(date.tm_hour);
    fields.tm_min = static_cast<int>(date.tm_min);
    fields.tm_sec = static_cast<int>(date.tm_sec);
    return timegm(&fields);
}

std::uint32_t LittleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The "UT" extra field: a flag byte, then one Unix time for each flag bit that the field still has room for.
void ApplyExtendedTimestamp(const std::vector<unsigned char>& extra, ZipEntryInfo& entry) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const auto tag = static_cast<std::uint16_t>(LittleEndian(&extra[at], 2));
        const std::size_t size = LittleEndian(&extra[at + 2], 2);
        const std::size_t begin = at + 4;
        const std::size_t end = begin + size;
        if (end > extra.size()) return;
        if (tag == kExtendedTimestampTag && size >= 1) {
            const unsigned flags = extra[begin];
            std::size_t value = begin + 1;
            std::time_t* targets[] = {&entry.modificationTime, &entry.accessTime, &entry.creationTime};
            for (unsigned bit = 0; bit < 3; ++bit) {
                if ((flags & (1u << bit)) == 0) continue;
                if (value + 4 > end) break;
                *targets[bit] = static_cast<std::int32_t>(LittleEndian(&extra[value], 4));
                value += 4;
            }
        }
        at = end;
    }
}

}  // namespace

unsigned AttributeSetOf(std::uint32_t ext) {
    unsigned set = ZipEntryInfo::kNormal;
    if ((ext & kUnixFolderFlag) != 0 || (ext & kDosFolderFlag) != 0) set |= ZipEntryInfo::kFolder;
    if ((ext & kDosArchiveFlag) != 0) set |= ZipEntryInfo::kArchive;
    if ((ext & kDosHiddenFlag) != 0) set |= ZipEntryInfo::kHidden;
    if ((ext & kUnixOwnerWrite) == 0 || (ext & kDosReadOnlyFlag) != 0) set |= ZipEntryInfo::kReadOnly;
    if ((ext & kDosSystemFlag) != 0) set |= ZipEntryInfo::kSystem;
    return set;
}

int ReadCurrentEntryInfo(unzFile archive, int index, ZipEntryInfo& entry) {
    unz_file_info64 info{};
    std::vector<char> name(kMaxEntryNameBytes + 2);
    std::vector<unsigned char> extra(0xFFFF);
    const int read = unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), extra.data(),
                                             extra.size(), nullptr, 0);
    if (read != UNZ_OK) return read;
    extra.resize(info.size_file_extra);

    entry = ZipEntryInfo{};
    entry.index = index;
    // A name that filled the buffer is longer than allowed; keep one byte too many so the check sees it.
    entry.name.assign(name.data(), std::min<std::size_t>(info.size_filename, kMaxEntryNameBytes + 1));
    const auto ext = static_cast<std::uint32_t>(info.external_fa);
    entry.attributes = AttributeSetOf(ext);
    entry.accessTime = entry.creationTime = entry.modificationTime = TimeOfDosFields(info.tmu_date);
    ApplyExtendedTimestamp(extra, entry);
    entry.compressedSize = info.compressed_size;
    entry.uncompressedSize = info.uncompressed_size;
    entry.encrypted = (info.flag & kEncryptedFlag) != 0;
    const unsigned unixMode = ext >> 16;
    if ((info.version >> 8) == kMadeByUnix && unixMode != 0) {
        entry.symbolicLink = (unixMode & S_IFMT) == S_IFLNK;
        entry.unixPermissions = unixMode & 0777;
    }
    return UNZ_OK;
}
