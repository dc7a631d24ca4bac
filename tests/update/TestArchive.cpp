#include "TestArchive.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

namespace {

constexpr unsigned kMadeByUnix = 3u << 8 | 30u;
constexpr unsigned kMadeByDos = 20u;
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;
constexpr int kRawWindowBits = -MAX_WBITS;

std::string ExtendedTimestamp(std::uint32_t modified) {
    std::string field;
    const auto put = [&field](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) field.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    put(kExtendedTimestampTag, 2);
    put(5, 2);
    put(1, 1);  // modification time only
    put(modified, 4);
    return field;
}

bool WriteEntry(zipFile archive, const TestEntry& entry) {
    zip_fileinfo info{};
    info.tmz_date = {0, 30, 12, 1, 2, 2020};
    info.external_fa = entry.externalAttributes;
    const std::string extra = entry.modificationTime ? ExtendedTimestamp(*entry.modificationTime) : "";
    const bool raw = entry.rawDeflate.has_value();
    const int method = entry.stored ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, extra.data(), extra.size(), extra.data(),
                                extra.size(), nullptr, method, Z_DEFAULT_COMPRESSION, raw ? 1 : 0,
                                kRawWindowBits, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                entry.madeByUnix ? kMadeByUnix : kMadeByDos, 0, 0) != ZIP_OK) {
        return false;
    }
    const std::string& data = raw ? *entry.rawDeflate : entry.bytes;
    if (!data.empty() &&
        zipWriteInFileInZip(archive, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK)
        return false;
    if (raw) return zipCloseFileInZipRaw64(archive, entry.claimedSize, entry.claimedCrc) == ZIP_OK;
    return zipCloseFileInZip(archive) == ZIP_OK;
}

}  // namespace

bool WriteTestArchive(const std::string& path, const std::vector<TestEntry>& entries) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) return false;
    bool written = true;
    for (const TestEntry& entry : entries) written = written && WriteEntry(archive, entry);
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

std::string RawDeflate(const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::uint32_t Crc32(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool CorruptFirstOccurrence(const std::string& path, const std::string& needle) {
    std::stringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    std::string bytes = content.str();
    const std::size_t at = bytes.find(needle);
    if (at == std::string::npos) return false;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}
