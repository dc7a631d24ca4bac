#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <set>

#include "ChildProcess.h"
#include "SettingsTestFolder.h"
#include "core/SettingsAccess.h"
#include "platform/AtomicFile.h"

namespace {

constexpr const char* kVersionPath = "/Zentrovia/Version";
const std::string kBefore = "<Zentrovia><Version>7</Version></Zentrovia>\n";
const std::string kAfter = "<Zentrovia><Version>8</Version></Zentrovia>\n";

bool SaveVersion8(const std::string& file) {
    SettingsAccess access;
    return access.OpenSettings(file) && access.WriteSettingText(kVersionPath, "8") && access.SaveSettings();
}

// What a save killed before its rename leaves behind is removed by the next start, by its fixed prefix, when
// it is older than the start and no running save holds it. Everything else in the folder stays.
TEST(SettingsReplace, TheNextStartRemovesTheTemporaryFilesOfDeadSavesAndNothingElse) {
    namespace fs = std::filesystem;
    using std::chrono::hours;
    SettingsTestFolder folder;
    const std::string prefix(platform::kTemporaryPrefix);
    const fs::file_time_type started = fs::file_time_type::clock::now();
    const auto lay = [&](const std::string& name, fs::file_time_type changed) {
        folder.Write(name, "x");
        fs::last_write_time(folder.File(name), changed);
    };
    lay(prefix + "dead01", started - hours(1));
    lay(prefix + "dead02", started - hours(1));
    lay(prefix + "fresh1", started + hours(1));  // a save begun since the start
    lay(prefix + "held01", started - hours(1));  // a save still running
    lay(prefix + "longer1", started - hours(1));
    lay("Zentrovia.xml.abcdef", started - hours(1));  // no prefix: perhaps the user's
    fs::create_symlink(folder.File("Zentrovia.xml.abcdef"), folder.File(prefix + "link01"));
    const int held = open(folder.File(prefix + "held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_EQ(platform::RemoveLeftoverTemporaries(folder.Path(), started), 2);
    close(held);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path())) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{prefix + "fresh1", prefix + "held01", prefix + "longer1",
                                           "Zentrovia.xml.abcdef", prefix + "link01"}));

    // A save itself leaves nothing behind.
    folder.Write("Zentrovia.xml", kBefore);
    ASSERT_TRUE(SaveVersion8(folder.File("Zentrovia.xml")));
    EXPECT_EQ(platform::RemoveLeftoverTemporaries(folder.Path(), fs::file_time_type::clock::now() + hours(2)),
              2);
}

// An editor saving through a link replaces the file the link points to and leaves the link in place.
TEST(SettingsReplace, ASaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
    };
    SettingsTestFolder folder;
    const Case cases[] = {
        {"relative link into a sub-folder", {{"Zentrovia.xml", "real/settings.xml"}}},
        {"absolute link", {{"Zentrovia.xml", folder.File("real/settings.xml")}}},
        {"chain of links", {{"Zentrovia.xml", "middle.xml"}, {"middle.xml", "real/settings.xml"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path() / "real");
        folder.Write("real/settings.xml", kBefore);
        for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, folder.File(link));

        EXPECT_TRUE(SaveVersion8(folder.File("Zentrovia.xml")));
        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(folder.File(link))) << link;
            EXPECT_EQ(std::filesystem::read_symlink(folder.File(link)), target) << link;
        }
        EXPECT_EQ(folder.Read("real/settings.xml"), kAfter);
        // Nothing is left beside the links either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), c.links.size() + 1);
    }
}

// A rename ignores the replaced file's own permission, so the save must ask for it; and a replace must not
// hand the file to whoever saved it or open it to others.
TEST(SettingsReplace, ASaveRefusesAFileTheUserMayNotWriteAndKeepsModeAndOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "files of another user need root to lay down";
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        bool savedAsNobody;  // otherwise as root
        bool saved;
    };
    const Case cases[] = {
        {"read-only file of the user", 0444, kNobody, true, false},
        {"private file of the user", 0600, kNobody, true, true},
        {"another user's file saved by root", 0640, kNobody, false, true},
        {"root's file that everyone may write", 0666, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsTestFolder folder;
        ASSERT_EQ(chown(folder.Path().c_str(), kNobody, kNobody), 0);
        const std::string file = folder.File("Zentrovia.xml");
        folder.Write("Zentrovia.xml", kBefore);
        ASSERT_EQ(chown(file.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);

        bool saved = c.savedAsNobody ? InChild([&] { return BecomeNobody() && SaveVersion8(file); })
                                     : SaveVersion8(file);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(folder.Read("Zentrovia.xml"), c.saved ? kAfter : kBefore);
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.owner);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
}

}  // namespace
