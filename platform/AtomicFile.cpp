#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMostLinksFollowed = 40;
constexpr mode_t kNewFileMode = 0644;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (which need not exist yet); false for a loop or an unreadable
// link. A relative link target resolves in the link's own folder.
bool FollowLinks(std::string path, std::string& target) {
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) == sizeof link) return false;
        std::string next(link, static_cast<size_t>(length));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return false;
}

// Gives the new file the old one's owner and mode; fails when the owner cannot be kept (an ordinary user
// replacing another user's file), since the replace would otherwise hand the file over to the caller.
bool TakeOverOwnerAndMode(int fd, const struct stat& old) {
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0) return false;
    bool sameOwner = fresh.st_uid == old.st_uid && fresh.st_gid == old.st_gid;
    if (!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// A temporary file of a replacement, last changed before `startedAt`.
bool IsLeftover(const std::filesystem::directory_entry& entry, std::filesystem::file_time_type startedAt) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kTemporaryPrefix) || name.size() != kTemporaryPrefix.size() + 6) return false;
    std::error_code error;
    if (entry.symlink_status(error).type() != std::filesystem::file_type::regular) return false;
    const std::filesystem::file_time_type changed = entry.last_write_time(error);
    return !error && changed < startedAt;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    std::string target;
    if (!FollowLinks(path, target)) return false;
    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;

    std::string pattern = FolderOf(target) + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;

    // Locked until renamed, so a start of another process does not take it for a leftover.
    bool ok = ::flock(fd, LOCK_EX) == 0;
    if (replacing)
        ok = ok && TakeOverOwnerAndMode(fd, old);
    else
        ::fchmod(fd, kNewFileMode);  // mkstemp's 0600 otherwise; a folder without modes keeps its own
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (ok) ok = ::rename(name.data(), target.c_str()) == 0;
    if (!ok) ::unlink(name.data());
    ::close(fd);  // only now, for the lock; fsync has made the bytes durable already
    if (!ok) return false;
    // Make the rename itself durable.
    int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                              std::filesystem::file_time_type startedAt) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entries(folder, error); !error && entries != fs::directory_iterator();
         entries.increment(error)) {
        if (!IsLeftover(*entries, startedAt)) continue;
        const int fd = ::open(entries->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entries->path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace platform
