// Kill storm on the update's install: a child installs an update of 200 files (folders made, files replaced
// and added, the version recorded) and is killed with SIGKILL at a random instant (every other one within the
// commit, once its journal is written); then a start runs its recovery. Every time the installation must hold
// exactly the old set of files under the old version or exactly the new set under the new version, compared
// byte for byte, and no working file may be left.
//
//   update_kill_storm [kills [seed]]    (a short storm unless told, as ./test runs it; a long run by hand)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "core/SettingsAccess.h"
#include "tests/update/TestArchive.h"
#include "update/ArchiveExtraction.h"
#include "update/StagedInstall.h"

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

constexpr int kDefaultKills = 20;
constexpr int kReplacedFiles = 150;
constexpr int kAddedFiles = 50;
constexpr std::chrono::microseconds kPollPause{200};

std::string Read(const fs::path& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every entry below the folder: a file by its bytes, a folder by a mark.
Snapshot Take(const fs::path& folder) {
    Snapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        snapshot[fs::relative(entry.path(), folder).string()] =
            entry.is_directory() ? "<folder>" : Read(entry.path());
    return snapshot;
}

std::string ReplacedName(int i) { return (i % 2 == 0 ? "Sub/f" : "f") + std::to_string(i) + ".bin"; }
std::string AddedName(int i) { return "New/n" + std::to_string(i) + ".bin"; }
// Sizes vary so a cut file cannot pass for a whole one.
std::string Content(const std::string& version, int i) {
    return version + " " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 37 % 3000), 'x');
}

class Storm {
public:
    Storm() {
        std::string pattern = (fs::temp_directory_path() / "zentrovia-update-storm-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        for (int i = 0; i < kReplacedFiles; ++i) Write(Template() / ReplacedName(i), Content("old", i));
        fs::copy_file(SHIPPED_SETTINGS, Template() / SettingsAccess::kSettingsFile);
        std::vector<TestEntry> entries{TestEntry::Folder("New/")};
        for (int i = 0; i < kReplacedFiles; ++i)
            entries.push_back(TestEntry::File(ReplacedName(i), Content("new", i)));
        for (int i = 0; i < kAddedFiles; ++i)
            entries.push_back(TestEntry::File(AddedName(i), Content("new", i)));
        archiveWritten_ = WriteTestArchive(Archive().string(), entries);
    }
    ~Storm() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path Template() const { return root_ / "template"; }
    fs::path Installation() const { return root_ / "install"; }
    fs::path Archive() const { return root_ / "UpdateFiles.zip"; }

    void ResetInstallation() const {
        fs::remove_all(Installation());
        fs::copy(Template(), Installation(), fs::copy_options::recursive);
    }

    // One whole install, unkilled: the new set, how long it took, and how long its commit (from the journal
    // on).
    bool Prepare() {
        if (!archiveWritten_) return false;
        oldSet_ = Take(Template());
        ResetInstallation();
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = StartInstall();
        std::optional<std::chrono::steady_clock::time_point> journalSeen;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (!journalSeen && JournalWritten()) journalSeen = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kPollPause);
        }
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !journalSeen) return false;
        duration_ = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
        commitDuration_ = std::chrono::duration_cast<std::chrono::microseconds>(end - *journalSeen);
        newSet_ = Take(Installation());
        return newSet_.size() == oldSet_.size() + 1 + kAddedFiles;
    }

    // Kills one installing child at a random instant and starts again: 'o' old, 'n' new, or '!' anything
    // else. The instant lies within the whole install, or with `inCommit` within its commit, once the journal
    // is written. `journalLeft` tells whether the kill left a journal, so the start had to carry the change
    // forward or back.
    char KillOnce(std::mt19937& random, bool inCommit, bool& journalLeft) const {
        ResetInstallation();
        const pid_t child = StartInstall();
        bool ended = false;
        if (inCommit) {
            while (!JournalWritten() && !(ended = waitpid(child, nullptr, WNOHANG) == child))
                std::this_thread::sleep_for(kPollPause);
        }
        const auto span = inCommit ? commitDuration_ : duration_;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<long>(0, span.count() * 11 / 10)(random)));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        journalLeft = JournalWritten();
        RecoverInterruptedUpdate(Installation());
        const Snapshot now = Take(Installation());
        return now == oldSet_ ? 'o' : now == newSet_ ? 'n' : '!';
    }

    std::chrono::microseconds Duration() const { return duration_; }
    std::chrono::microseconds CommitDuration() const { return commitDuration_; }
    // What differs from the nearer of the two sets, for the report.
    std::string Difference() const {
        const Snapshot now = Take(Installation());
        std::string text;
        for (const Snapshot* set : {&oldSet_, &newSet_}) {
            for (const auto& [path, bytes] : now)
                if (!set->count(path) || set->at(path) != bytes) text += " " + path;
            text += " |";
        }
        return text;
    }

private:
    pid_t StartInstall() const {
        const pid_t child = fork();
        if (child == 0) _exit(InstallUpdate(Archive().string(), Installation().string(), "2") == 0 ? 0 : 1);
        return child;
    }

    bool JournalWritten() const {
        std::error_code error;
        for (auto entry = fs::directory_iterator(Installation(), error);
             !error && entry != fs::directory_iterator(); entry.increment(error))
            if (fs::exists(entry->path() / "journal", error)) return true;
        return false;
    }

    fs::path root_;
    bool archiveWritten_ = false;
    Snapshot oldSet_;
    Snapshot newSet_;
    std::chrono::microseconds duration_{0};
    std::chrono::microseconds commitDuration_{0};
};

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : kDefaultKills;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : std::random_device{}();
    Storm storm;
    if (!storm.Prepare()) {
        std::printf("update kill storm: the update did not install unkilled\n");
        return 1;
    }
    std::printf(
        "update kill storm: %d kills, seed %u, one install of %d files takes %lld us, its commit %lld us\n",
        kills, seed, kReplacedFiles + kAddedFiles, static_cast<long long>(storm.Duration().count()),
        static_cast<long long>(storm.CommitDuration().count()));
    std::mt19937 random(seed);
    int oldSets = 0, newSets = 0, duringCommits = 0;
    for (int round = 0; round < kills; ++round) {
        // Every other kill aims at the commit, a short part of the whole install.
        bool journalLeft = false;
        const char found = storm.KillOnce(random, round % 2 == 1, journalLeft);
        duringCommits += journalLeft ? 1 : 0;
        if (found == '!') {
            std::printf("FAILED at kill %d: neither the old nor the new set (differs from old | new:%s)\n",
                        round + 1, storm.Difference().c_str());
            return 1;
        }
        (found == 'o' ? oldSets : newSets) += 1;
    }
    std::printf(
        "update kill storm: %d kills (%d after the journal, during the commit), %d left the old set, %d the "
        "new "
        "set, none a mix or a leftover\n",
        kills, duringCommits, oldSets, newSets);
    return 0;
}
