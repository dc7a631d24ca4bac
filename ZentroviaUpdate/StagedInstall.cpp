#include "ZentroviaUpdate/StagedInstall.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".ZentroviaUpdate-staging-";
// Inside the staging folder: the new files, the replaced ones, and the replaced ones once confirmed.
constexpr const char* kNewFolder = "new";
constexpr const char* kReplacedFolder = "replaced";
constexpr const char* kConfirmedFolder = "confirmed";

// One step of a commit, undone in reverse order when a later step fails.
struct Undo {
    enum Kind { CreatedFolder, MovedAside, PutInPlace } kind;
    fs::path target;
    fs::path backup;
};

void UndoSteps(const std::vector<Undo>& steps) {
    std::error_code ignored;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        switch (step->kind) {
            case Undo::PutInPlace: fs::remove(step->target, ignored); break;
            case Undo::MovedAside: fs::rename(step->backup, step->target, ignored); break;
            case Undo::CreatedFolder: fs::remove(step->target, ignored); break;
        }
    }
}

bool CreateLevels(const fs::path& base, const fs::path& relative, std::vector<Undo>& steps) {
    fs::path level = base;
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") continue;
        level /= part;
        std::error_code error;
        const fs::file_status status = fs::status(level, error);
        if (fs::is_directory(status)) continue;
        if (fs::exists(status) || !fs::create_directory(level, error) || error) return false;
        steps.push_back({Undo::CreatedFolder, level, {}});
    }
    return true;
}

// Holds an exclusive lock on the folder for as long as the descriptor is open; -1 when another holds it.
int LockFolder(const fs::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return -1;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Puts every file kept under `replaced` back at its place in the installation.
void PutReplacedFilesBack(const fs::path& replaced, const fs::path& installation) {
    std::error_code error;
    std::vector<fs::path> files;
    for (auto entry = fs::recursive_directory_iterator(replaced, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_directory(error)) files.push_back(entry->path());
    }
    for (const fs::path& file : files) {
        std::error_code ignored;
        fs::rename(file, installation / fs::relative(file, replaced, ignored), ignored);
    }
}

}  // namespace

std::unique_ptr<StagedInstall> StagedInstall::Begin(const fs::path& installation) {
    std::string pattern = (installation / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return nullptr;
    const fs::path root = pattern;
    const int lock = LockFolder(root);
    std::error_code error;
    if (lock < 0 || !fs::create_directory(root / kNewFolder, error) ||
        !fs::create_directory(root / kReplacedFolder, error)) {
        if (lock >= 0) close(lock);
        fs::remove_all(root, error);
        return nullptr;
    }
    return std::unique_ptr<StagedInstall>(new StagedInstall(installation, root, lock));
}

StagedInstall::StagedInstall(fs::path installation, fs::path root, int lockDescriptor)
    : installation_(std::move(installation)), root_(std::move(root)), lockDescriptor_(lockDescriptor) {}

StagedInstall::~StagedInstall() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    close(lockDescriptor_);
}

fs::path StagedInstall::StagedPath(const std::string& relativePath) const {
    return root_ / kNewFolder / relativePath;
}

bool StagedInstall::Commit(const std::vector<Item>& items) {
    std::vector<Undo> steps;
    const auto fail = [&] {
        UndoSteps(steps);
        return false;
    };
    for (const Item& item : items) {
        const fs::path relative(item.relativePath);
        if (item.folder) {
            if (!CreateLevels(installation_, relative, steps)) return fail();
            continue;
        }
        if (!CreateLevels(installation_, relative.parent_path(), steps)) return fail();
        const fs::path target = installation_ / relative;
        std::error_code error;
        const fs::file_status existing = fs::symlink_status(target, error);
        // A file entry never replaces a folder, as creating the file over it fails.
        if (fs::is_directory(existing)) return fail();
        if (fs::exists(existing)) {
            const fs::path backup = root_ / kReplacedFolder / relative;
            fs::create_directories(backup.parent_path(), error);
            fs::rename(target, backup, error);
            if (error) return fail();
            steps.push_back({Undo::MovedAside, target, backup});
        }
        fs::rename(StagedPath(item.relativePath), target, error);
        if (error) return fail();
        steps.push_back({Undo::PutInPlace, target, {}});
    }
    // From here on the update stands: a crash before the folder is removed no longer puts files back.
    std::error_code error;
    fs::rename(root_ / kReplacedFolder, root_ / kConfirmedFolder, error);
    if (error) return fail();
    return true;
}

void RemoveUpdateLeftovers(const fs::path& installation) {
    std::error_code error;
    std::vector<fs::path> leftovers;
    for (auto entry = fs::directory_iterator(installation, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(kStagingPrefix)) leftovers.push_back(entry->path());
    }
    for (const fs::path& leftover : leftovers) {
        const int lock = LockFolder(leftover);
        if (lock < 0) continue;
        if (fs::is_directory(leftover / kReplacedFolder, error)) {
            PutReplacedFilesBack(leftover / kReplacedFolder, installation);
        }
        fs::remove_all(leftover, error);
        close(lock);
    }
}
