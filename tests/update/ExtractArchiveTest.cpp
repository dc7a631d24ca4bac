#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "TestArchive.h"
#include "UpdateSandbox.h"
#include "update/ArchiveExtraction.h"
#include "update/FolderPath.h"
#include "update/StagedInstall.h"
#include "update/UpdateLimits.h"
#include "update/UpdateLock.h"
#include "update/ZipEntryInfo.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& file) {
    struct stat status {};
    stat(file.c_str(), &status);
    return status.st_mode & 07777;
}

class ExtractArchiveTest : public ::testing::Test {
protected:
    std::string Archive() const { return (sandbox_.Root() / "UpdateFiles.zip").string(); }
    std::string Installation() const { return sandbox_.Installation().string(); }
    fs::path Installed(const std::string& name) const { return sandbox_.Installation() / name; }

    int Extract(const std::vector<TestEntry>& entries) {
        EXPECT_TRUE(WriteTestArchive(Archive(), entries));
        return ExtractArchive(Archive(), Installation());
    }

    bool StagingFolderLeft() const {
        for (const auto& entry : fs::directory_iterator(sandbox_.Installation()))
            if (entry.path().filename().string().starts_with(".ZentroviaUpdate-staging-")) return true;
        return false;
    }

    UpdateSandbox sandbox_;
};

TEST(ZipAttributeSet, FollowsTheArchiversFlags) {
    EXPECT_EQ(AttributeSetOf(0x10), 145u);  // DOS folder, no Unix permissions
    EXPECT_EQ(AttributeSetOf(0x30), 177u);  // ... with its archive flag
    EXPECT_EQ(AttributeSetOf(TestEntry::kUnixFolder), 144u);
    EXPECT_EQ(AttributeSetOf(TestEntry::kUnixFile), 128u);
    EXPECT_EQ(AttributeSetOf(TestEntry::kUnixReadOnlyFile), 129u);
    EXPECT_EQ(AttributeSetOf(0x07 | 0x00800000), 128u | 4u | 2u | 1u);
}

TEST(FolderPath, CreatesEveryLevelOfAnAbsolutePathOnly) {
    UpdateSandbox sandbox;
    const fs::path deep = sandbox.Installation() / "Sub" / "Deeper";
    EXPECT_TRUE(EnsureFolderPath(deep.string() + "/"));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(EnsureFolderPath(deep.string()));
    EXPECT_FALSE(EnsureFolderPath("relative/folder"));
}

TEST_F(ExtractArchiveTest, InstallsFoldersAndFilesWithTheirTimesAndPermissions) {
    UpdateSandbox::Write(Installed("a.txt"), "old a");
    fs::permissions(Installed("a.txt"), fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(Installed("Existing"));
    TestEntry executable = TestEntry::File("Sub/Deeper/tool", "#!/bin/sh\n");
    executable.externalAttributes = TestEntry::kUnixExecutable;
    executable.modificationTime = 1500000000;
    TestEntry dosFolder{.name = "Sub\\", .externalAttributes = TestEntry::kDosFolder, .madeByUnix = false};
    TestEntry dosFile{
        .name = "Sub\\dos.txt", .bytes = "from DOS", .externalAttributes = 0x20, .madeByUnix = false};

    ASSERT_EQ(Extract({dosFolder, TestEntry::Folder("Sub/Deeper/"), executable, dosFile,
                       TestEntry::File("a.txt", "new a"), TestEntry::File("Existing/c.txt", "c")}),
              0);

    EXPECT_EQ(UpdateSandbox::Read(Installed("a.txt")), "new a");
    EXPECT_EQ(ModeOf(Installed("a.txt")), 0644u) << "the replaced read-only file is writable now";
    EXPECT_EQ(UpdateSandbox::Read(Installed("Sub/dos.txt")), "from DOS");
    EXPECT_EQ(UpdateSandbox::Read(Installed("Existing/c.txt")), "c");
    EXPECT_EQ(ModeOf(Installed("Sub/Deeper/tool")), 0755u);
    EXPECT_EQ(fs::last_write_time(Installed("Sub/Deeper/tool")).time_since_epoch(),
              (fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(1500000000)))
                  .time_since_epoch());
    EXPECT_FALSE(StagingFolderLeft());
}

TEST_F(ExtractArchiveTest, AFileKeepsThePermissionsOfTheFileItReplacesWhenTheArchiveHasNone) {
    UpdateSandbox::Write(Installed("Zentrovia"), "old program");
    fs::permissions(Installed("Zentrovia"),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    TestEntry program{
        .name = "Zentrovia", .bytes = "new program", .externalAttributes = 0x20, .madeByUnix = false};
    ASSERT_EQ(Extract({program}), 0);
    EXPECT_EQ(ModeOf(Installed("Zentrovia")), 0750u);
}

TEST_F(ExtractArchiveTest, ReportsTheFailingStep) {
    EXPECT_EQ(ExtractArchive("", Installation()), -1);
    EXPECT_EQ(ExtractArchive(Archive(), ""), -1);
    EXPECT_EQ(ExtractArchive(Archive(), Installation()), -1) << "no archive";
    EXPECT_EQ(Extract({TestEntry::File("Data/x.bin", "x")}), 512) << "a file without its folder";
    EXPECT_EQ(Extract({TestEntry::File("../x.bin", "x")}), 2048);
    EXPECT_FALSE(fs::exists(Installed("Data")));
}

// A file where the archive has a folder is found only while the files move (after a.txt was replaced and New/
// added), a folder where it has a file before anything moves; either way everything is as it was.
TEST_F(ExtractArchiveTest, AFailedMovePutsTheReplacedFilesBack) {
    const std::vector<TestEntry> moved = {TestEntry::File("a.txt", "new a"), TestEntry::Folder("New/"),
                                          TestEntry::File("New/n.txt", "n")};
    struct Case {
        const char* what;
        const char* inTheWay;
        std::vector<TestEntry> last;
    } cases[] = {
        {"a file where a folder goes",
         "b.txt",
         {TestEntry::Folder("b.txt/"), TestEntry::File("b.txt/inside", "b")}},
        {"a folder where a file goes", "b.txt/inside", {TestEntry::File("b.txt", "b")}},
    };
    for (const Case& c : cases) {
        fs::remove_all(sandbox_.Installation());
        UpdateSandbox::Write(Installed("a.txt"), "old a");
        UpdateSandbox::Write(Installed(c.inTheWay), "in the way");
        std::vector<TestEntry> entries = moved;
        entries.insert(entries.end(), c.last.begin(), c.last.end());
        ASSERT_TRUE(WriteTestArchive(Archive(), entries));
        const UpdateSandbox::Snapshot before = sandbox_.Take();
        EXPECT_EQ(ExtractArchive(Archive(), Installation()), 512) << c.what;
        EXPECT_EQ(sandbox_.Take(), before) << c.what;
        EXPECT_FALSE(StagingFolderLeft()) << c.what;
    }
}

TEST_F(ExtractArchiveTest, RefusesArchivesPastTheirLimitsBeforeStagingAnything) {
    UpdateSandbox::Write(Installed("a.txt"), "old a");
    std::vector<TestEntry> tooMany;
    for (std::uint64_t i = 0; i <= kMaxArchiveEntries; ++i)
        tooMany.push_back(TestEntry::File(std::to_string(i), ""));
    const auto claiming = [](const char* name, std::uint64_t size) {
        return TestEntry{
            .name = name, .rawDeflate = RawDeflate("tiny"), .claimedSize = size, .claimedCrc = Crc32("tiny")};
    };
    const std::pair<const char*, std::vector<TestEntry>> cases[] = {
        {"one entry too many", tooMany},
        {"more than the inflated total",
         {TestEntry::File("a.txt", "new a"), claiming("x.bin", kMaxInflatedBytes / 2 + 1),
          claiming("y.bin", kMaxInflatedBytes / 2 + 1)}},
    };
    for (const auto& [what, entries] : cases) {
        const UpdateSandbox::Snapshot before = sandbox_.Take();
        EXPECT_EQ(Extract(entries), 2048) << what;
        fs::remove(Archive());
        EXPECT_EQ(sandbox_.Take(), before) << what;
    }
}

TEST(UpdateRecovery, DropsAnUnjournalledStagingFolderAndTheWorkingFilesButKeepsTheManifest) {
    UpdateSandbox sandbox;
    const fs::path installation = sandbox.Installation();
    UpdateSandbox::Write(installation / "a.txt", "old a");
    const fs::path interrupted = installation / ".ZentroviaUpdate-staging-abc123";
    UpdateSandbox::Write(interrupted / "new" / "a.txt", "never moved");
    for (const char* working :
         {"UpdateFiles.zip", "UpdateFiles.zip.sig", "UpdateFiles.zip.part", "UpdateFiles.zip.sig.part",
          "ZentroviaUpdate.xml.part", "ZentroviaUpdate.xml.sig.part"})
        UpdateSandbox::Write(installation / working, "left by a kill");
    UpdateSandbox::Write(installation / "ZentroviaUpdate.xml", "for the updater");
    UpdateSandbox::Write(installation / "ZentroviaUpdate.xml.sig", "for the updater");

    RecoverInterruptedUpdate(installation);

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(installation))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"a.txt", "ZentroviaUpdate.xml", "ZentroviaUpdate.xml.sig"}));
    EXPECT_EQ(UpdateSandbox::Read(installation / "a.txt"), "old a");
}

TEST(UpdateRecovery, LeavesEverythingAloneWhileAnUpdateHoldsTheInstallation) {
    UpdateSandbox sandbox;
    UpdateSandbox::Write(sandbox.Installation() / "UpdateFiles.zip.part", "being downloaded");
    UpdateSandbox::Write(sandbox.Installation() / ".ZentroviaUpdate-staging-abc123" / "new" / "x",
                         "being staged");
    const UpdateSandbox::Snapshot before = sandbox.Take();
    const auto lock = UpdateLock::Take(sandbox.Installation());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(UpdateLock::Take(sandbox.Installation()), nullptr) << "one holder at a time";
    RecoverInterruptedUpdate(sandbox.Installation());
    EXPECT_EQ(sandbox.Take(), before);
}

}  // namespace
