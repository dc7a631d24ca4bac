#include "update/ArchiveExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/SettingsAccess.h"
#include "update/EntryName.h"
#include "update/FolderPath.h"
#include "update/StagedInstall.h"
#include "update/UpdateLimits.h"
#include "update/UpdateNames.h"
#include "update/ZipEntryInfo.h"

namespace fs = std::filesystem;
using namespace extraction_result;

namespace {

constexpr std::size_t kPieceSize = 16384;
constexpr mode_t kDefaultFileMode = 0644;
constexpr mode_t kOwnerWrite = 0200;
constexpr const char* kEntryFailedDiagnostic =
    "解压文件发生失败UnzipItem( hz, i, ze.name, 0, ZIP_FILENAME ) != ZR_OK \n";

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Close() { return close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool IsInside(const fs::path& base, const fs::path& path) {
    auto [baseEnd, pathAt] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    return baseEnd == base.end();
}

// The place the name reaches once existing symbolic links in the installation are followed.
bool ResolvesInside(const fs::path& installation, const std::string& name) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(installation / name, error);
    return !error && IsInside(installation, resolved);
}

bool FitsOnDisk(const fs::path& installation, std::uint64_t bytes) {
    struct statvfs space {};
    if (statvfs(installation.c_str(), &space) != 0) return true;
    return bytes <= static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
}

// Walks every entry in archive order; `visit` returns a non-zero code to stop.
template <typename Visit>
int ForEachEntry(unzFile archive, Visit visit) {
    unz_global_info64 global{};
    int code = unzGetGlobalInfo64(archive, &global);
    if (code != UNZ_OK) return code;
    for (int i = 0; i < static_cast<int>(global.number_entry); ++i) {
        code = i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive);
        ZipEntryInfo entry;
        if (code == UNZ_OK) code = ReadCurrentEntryInfo(archive, i, entry);
        if (code == UNZ_OK) code = visit(entry);
        if (code != UNZ_OK) return code;
    }
    return kExtracted;
}

// The name every later step uses; names that differ only in letter case are one where the file system folds
// case.
std::string KeyOf(const std::string& canonical, bool foldsCase) {
    if (!foldsCase) return canonical;
    std::string key = canonical;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// Refuses the whole archive, before anything is staged, for any entry that may not be installed, two entries
// that name one file, or sizes past the limits.
int CheckEntries(unzFile archive, const fs::path& installation, bool foldsCase) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry > kMaxArchiveEntries)
        return kEntryRefused;
    std::uint64_t totalSize = 0;
    std::set<std::string> names;
    const int code = ForEachEntry(archive, [&](const ZipEntryInfo& entry) {
        const auto name = CanonicalEntryName(entry.name);
        if (!name || entry.symbolicLink || entry.encrypted || !ResolvesInside(installation, *name) ||
            !names.insert(KeyOf(*name, foldsCase)).second) {
            return kEntryRefused;
        }
        totalSize += entry.uncompressedSize;
        return totalSize > kMaxInflatedBytes ? kEntryRefused : kExtracted;
    });
    if (code == kExtracted && !FitsOnDisk(installation, totalSize)) return kEntryRefused;
    return code;
}

mode_t ModeFor(const ZipEntryInfo& entry, const fs::path& replaced) {
    mode_t mode = kDefaultFileMode;
    struct stat existing {};
    if (entry.unixPermissions) {
        mode = *entry.unixPermissions;
    } else if (lstat(replaced.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 0777;
    }
    // Whatever the archive says, the installation's files stay replaceable by the next update.
    return (mode & 0777) | kOwnerWrite;
}

// A file's folder must come from a folder entry or already exist in the installation; the staging folder
// mirrors the installation's folders as they are needed.
bool PrepareStagedParent(const fs::path& staged, const fs::path& installed) {
    std::error_code error;
    if (fs::is_directory(staged.parent_path(), error)) return true;
    if (!fs::is_directory(installed.parent_path(), error)) return false;
    fs::create_directories(staged.parent_path(), error);
    return !error;
}

int InflateInto(unzFile archive, const ZipEntryInfo& entry, int fd) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) return kReadOrWriteFailed;
    std::vector<char> piece(kPieceSize);
    std::uint64_t written = 0;
    int code = kExtracted;
    for (;;) {
        const int read = unzReadCurrentFile(archive, piece.data(), static_cast<unsigned>(piece.size()));
        if (read < 0) code = kReadOrWriteFailed;
        if (read <= 0) break;
        for (int done = 0; done < read && code == kExtracted;) {
            const ssize_t now = write(fd, piece.data() + done, static_cast<std::size_t>(read - done));
            if (now < 0) code = kReadOrWriteFailed;
            done += static_cast<int>(std::max<ssize_t>(now, 0));
        }
        if (code != kExtracted) break;
        written += static_cast<std::uint64_t>(read);
    }
    // Closing the entry after all of it was read compares its checksum.
    if (unzCloseCurrentFile(archive) != UNZ_OK && code == kExtracted) code = kReadOrWriteFailed;
    if (code == kExtracted && written != entry.uncompressedSize) code = kReadOrWriteFailed;
    return code;
}

int WriteFileEntry(unzFile archive, const ZipEntryInfo& entry, const fs::path& staged,
                   const fs::path& installed) {
    if (!PrepareStagedParent(staged, installed)) return kCannotCreateFile;
    Descriptor file(open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.Get() < 0) return kCannotCreateFile;
    const int code = InflateInto(archive, entry, file.Get());
    if (code != kExtracted) return code;
    const timespec times[2] = {{entry.accessTime, 0}, {entry.modificationTime, 0}};
    if (fchmod(file.Get(), ModeFor(entry, installed)) != 0 || futimens(file.Get(), times) != 0 ||
        fsync(file.Get()) != 0 || !file.Close()) {
        return kReadOrWriteFailed;
    }
    return kExtracted;
}

int StageEntries(unzFile archive, const fs::path& installation, StagedInstall& staging,
                 std::vector<StagedInstall::Item>& items) {
    int code = ForEachEntry(archive, [&](const ZipEntryInfo& entry) {
        if (!entry.IsFirstPassFolder()) return kExtracted;
        return EnsureFolderPath(staging.StagedPath(*CanonicalEntryName(entry.name))) ? kExtracted
                                                                                     : kCannotCreateFile;
    });
    if (code != kExtracted) return code;

    return ForEachEntry(archive, [&](const ZipEntryInfo& entry) {
        const std::string name = *CanonicalEntryName(entry.name);
        int result = kExtracted;
        if (entry.IsFolder()) {
            if (!EnsureFolderPath(staging.StagedPath(name))) result = kCannotCreateFile;
        } else {
            result = WriteFileEntry(archive, entry, staging.StagedPath(name), installation / name);
            if (result != kExtracted) std::fputs(kEntryFailedDiagnostic, stderr);
        }
        if (result == kExtracted) items.push_back({name, entry.IsFolder()});
        return result;
    });
}

// The settings file goes into the same change with the new version: the archive's own when it brings one,
// else a copy of the installed one.
bool StageSettingsWithVersion(const fs::path& installation, const std::string& version,
                              StagedInstall& staging, std::vector<StagedInstall::Item>& items) {
    const std::string settingsFile = SettingsAccess::kSettingsFile;
    const fs::path staged = staging.StagedPath(settingsFile);
    const bool fromArchive = std::any_of(items.begin(), items.end(), [&](const StagedInstall::Item& item) {
        return !item.folder && item.relativePath == settingsFile;
    });
    std::error_code error;
    if (!fromArchive && !fs::copy_file(installation / settingsFile, staged, error)) return false;
    SettingsAccess settings;
    if (!settings.OpenSettings(staged.string()) ||
        !settings.WriteSettingText(update_names::kInstalledVersionPath, version) ||
        !settings.SaveSettings()) {
        return false;
    }
    if (!fromArchive) items.push_back({settingsFile, false});
    return true;
}

int Extract(const std::string& archivePath, const std::string& destination,
            const std::optional<std::string>& version) {
    if (archivePath.empty() || destination.empty() || !EnsureFolderPath(destination)) return kNotStarted;
    std::error_code error;
    const fs::path installation = fs::canonical(destination, error);
    if (error) return kNotStarted;
    Archive archive(unzOpen64(archivePath.c_str()));
    if (!archive) return kNotStarted;
    std::unique_ptr<StagedInstall> staging = StagedInstall::Begin(installation);
    if (!staging) return kNotStarted;

    int code = CheckEntries(archive.get(), installation, staging->FoldsCase());
    if (code != kExtracted) return code;
    std::vector<StagedInstall::Item> items;
    code = StageEntries(archive.get(), installation, *staging, items);
    if (code != kExtracted) return code;
    if (version && !StageSettingsWithVersion(installation, *version, *staging, items))
        return kCannotCreateFile;
    return staging->Commit(items) ? kExtracted : kCannotCreateFile;
}

}  // namespace

int ExtractArchive(const std::string& archivePath, const std::string& destination) {
    return Extract(archivePath, destination, std::nullopt);
}

int InstallUpdate(const std::string& archivePath, const std::string& installation,
                  const std::string& version) {
    return Extract(archivePath, installation, version);
}
