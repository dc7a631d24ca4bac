#include "update/StagedInstall.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "update/UpdateLock.h"
#include "update/UpdateNames.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".ZentroviaUpdate-staging-";
// Inside the staging folder: the new files, the replaced ones, the journal and the mark to undo it.
constexpr const char* kNewFolder = "new";
constexpr const char* kReplacedFolder = "replaced";
constexpr const char* kJournal = "journal";
constexpr const char* kJournalPart = "journal.part";
constexpr const char* kUndoMark = "undo";
constexpr const char* kCaseProbe = "case-probe";
constexpr const char* kCaseProbeFolded = "CASE-PROBE";

// One line of the journal. Names may hold any byte but NUL, so each record ends with one.
struct Step {
    enum Kind : char { CreateFolder = 'd', AddFile = 'a', ReplaceFile = 'r' } kind;
    std::string relativePath;
};

bool SyncPath(const fs::path& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Every missing folder level below the installation, shortest first, and every file with whether it
// replaces one. Fails when a file would take the place of a folder.
bool Plan(const fs::path& installation, const std::vector<StagedInstall::Item>& items,
          std::vector<Step>& steps) {
    std::set<std::string> planned;
    const auto addFolderLevels = [&](const fs::path& relative) {
        fs::path level;
        for (const fs::path& part : relative) {
            level /= part;
            std::error_code error;
            if (fs::is_directory(installation / level, error) || !planned.insert(level.string()).second)
                continue;
            steps.push_back({Step::CreateFolder, level.string()});
        }
    };
    for (const StagedInstall::Item& item : items) {
        const fs::path relative(item.relativePath);
        if (item.folder) {
            addFolderLevels(relative);
            continue;
        }
        addFolderLevels(relative.parent_path());
        std::error_code error;
        const fs::file_status existing = fs::symlink_status(installation / relative, error);
        if (fs::is_directory(existing)) return false;
        steps.push_back({fs::exists(existing) ? Step::ReplaceFile : Step::AddFile, item.relativePath});
    }
    return true;
}

std::string JournalText(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps) {
        text += static_cast<char>(step.kind);
        text += step.relativePath;
        text += '\0';
    }
    return text;
}

std::vector<Step> ReadJournal(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<Step> steps;
    std::string record;
    while (std::getline(in, record, '\0')) {
        if (record.size() < 2) continue;
        const char kind = record.front();
        if (kind == Step::CreateFolder || kind == Step::AddFile || kind == Step::ReplaceFile)
            steps.push_back({static_cast<Step::Kind>(kind), record.substr(1)});
    }
    return steps;
}

// Writes a small file whole and flushed, under its final name only once complete.
bool WriteSynced(const fs::path& folder, const char* partName, const char* name, const std::string& bytes) {
    const fs::path part = folder / partName;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
    }
    std::error_code error;
    if (!SyncPath(part)) return false;
    fs::rename(part, folder / name, error);
    return !error && SyncPath(folder);
}

// Every folder of a tree, so the names of the files in it are on disk too.
bool SyncFolders(const fs::path& root) {
    std::error_code error;
    if (!SyncPath(root)) return false;
    for (auto entry = fs::recursive_directory_iterator(root, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_directory(error) && !SyncPath(entry->path())) return false;
    }
    return !error;
}

// One journalled change in a staging folder; the same steps serve the commit and the recovery.
class Change {
public:
    Change(fs::path installation, fs::path root, std::vector<Step> steps)
        : installation_(std::move(installation)), root_(std::move(root)), steps_(std::move(steps)) {}

    // Carries every step out that is not done yet; false at the first that cannot be.
    bool Forward() {
        for (const Step& step : steps_) {
            const fs::path target = installation_ / step.relativePath;
            std::error_code error;
            if (step.kind == Step::CreateFolder) {
                if (!fs::is_directory(target, error)) fs::create_directory(target, error);
                if (error) return false;
                touched_.insert(target.parent_path());
                continue;
            }
            const fs::path staged = root_ / kNewFolder / step.relativePath;
            if (!Exists(staged)) continue;  // moved in before
            const fs::path backup = root_ / kReplacedFolder / step.relativePath;
            if (step.kind == Step::ReplaceFile && Exists(target) && !Exists(backup)) {
                fs::create_directories(backup.parent_path(), error);
                fs::rename(target, backup, error);
                if (error) return false;
                touched_.insert(backup.parent_path());
            }
            fs::rename(staged, target, error);
            if (error) return false;
            touched_.insert(target.parent_path());
        }
        return true;
    }

    // Puts every replaced file back and removes what the change added, newest step first.
    void Back() {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
            const fs::path target = installation_ / step->relativePath;
            const fs::path backup = root_ / kReplacedFolder / step->relativePath;
            std::error_code ignored;
            if (step->kind == Step::ReplaceFile && Exists(backup)) fs::rename(backup, target, ignored);
            if (step->kind == Step::AddFile && !Exists(root_ / kNewFolder / step->relativePath))
                fs::remove(target, ignored);
            // A level planned as missing that is no folder now was never made: whatever holds its name stays.
            // fs::remove takes a folder only when it is empty.
            if (step->kind == Step::CreateFolder && fs::is_directory(fs::symlink_status(target, ignored)))
                fs::remove(target, ignored);
            touched_.insert(target.parent_path());
        }
    }

    // Once this returns the change no longer needs the journal.
    void Sync() {
        for (const fs::path& folder : touched_) SyncPath(folder);
    }

    // Carries the change to its end, or undoes it when it cannot be finished (or was marked so before).
    bool Complete() {
        bool done = !Exists(root_ / kUndoMark) && Forward();
        if (!done) {
            WriteSynced(root_, kUndoMark, kUndoMark, {});
            Back();
        }
        Sync();
        std::error_code ignored;
        fs::remove(root_ / kJournal, ignored);
        SyncPath(root_);
        return done;
    }

private:
    fs::path installation_;
    fs::path root_;
    std::vector<Step> steps_;
    std::set<fs::path> touched_;
};

void RemoveWorkingFiles(const fs::path& installation) {
    using namespace update_names;
    const std::string archive = kArchiveFile;
    const std::string signature = archive + kSignatureSuffix;
    const std::string manifest = kManifestFile;
    std::error_code ignored;
    for (const std::string& name : {archive, signature, archive + ".part", signature + ".part",
                                    manifest + ".part", manifest + kSignatureSuffix + ".part"})
        fs::remove(installation / name, ignored);
}

}  // namespace

std::unique_ptr<StagedInstall> StagedInstall::Begin(const fs::path& installation) {
    std::string pattern = (installation / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return nullptr;
    std::unique_ptr<StagedInstall> staging(new StagedInstall(installation, pattern));
    std::error_code error;
    if (!fs::create_directory(staging->root_ / kNewFolder, error) ||
        !fs::create_directory(staging->root_ / kReplacedFolder, error)) {
        return nullptr;
    }
    return staging;
}

StagedInstall::StagedInstall(fs::path installation, fs::path root)
    : installation_(std::move(installation)), root_(std::move(root)) {}

StagedInstall::~StagedInstall() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path StagedInstall::StagedPath(const std::string& relativePath) const {
    return root_ / kNewFolder / relativePath;
}

bool StagedInstall::FoldsCase() const {
    std::ofstream(root_ / kCaseProbe).flush();
    const bool folds = Exists(root_ / kCaseProbeFolded);
    std::error_code ignored;
    fs::remove(root_ / kCaseProbe, ignored);
    return folds;
}

bool StagedInstall::Commit(const std::vector<Item>& items) {
    std::vector<Step> steps;
    if (!Plan(installation_, items, steps) || !SyncFolders(root_ / kNewFolder) ||
        !WriteSynced(root_, kJournalPart, kJournal, JournalText(steps))) {
        return false;
    }
    return Change(installation_, root_, std::move(steps)).Complete();
}

void RecoverInterruptedUpdate(const fs::path& installation) {
    const std::unique_ptr<UpdateLock> lock = UpdateLock::Take(installation);
    if (!lock) return;
    std::error_code error;
    std::vector<fs::path> stagingFolders;
    for (auto entry = fs::directory_iterator(installation, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(kStagingPrefix))
            stagingFolders.push_back(entry->path());
    }
    for (const fs::path& root : stagingFolders) {
        if (Exists(root / kJournal)) Change(installation, root, ReadJournal(root / kJournal)).Complete();
        fs::remove_all(root, error);
    }
    RemoveWorkingFiles(installation);
    SyncPath(installation);
}
