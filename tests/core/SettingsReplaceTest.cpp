#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "SettingsTestFolder.h"
#include "core/SettingsAccess.h"

namespace {

constexpr const char* kVersionPath = "/Zentrovia/Version";
const std::string kBefore = "<Zentrovia><Version>7</Version></Zentrovia>\n";
const std::string kAfter = "<Zentrovia><Version>8</Version></Zentrovia>\n";

bool SaveVersion8(const std::string& file) {
    SettingsAccess access;
    return access.OpenSettings(file) && access.WriteSettingText(kVersionPath, "8") && access.SaveSettings();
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
