#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "LocalHttpServer.h"
#include "TestArchive.h"
#include "UpdateSandbox.h"
#include "UpdateTestKeys.h"
#include "tests/e2e/E2eHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestPath = "/updata/Zentrovia/ZentroviaUpdate.xml";
constexpr const char* kArchivePath = "/files/UpdateFiles.zip";

// Ends whatever the update left running in the installation, whether the test passed or not.
class InstallationProcesses {
public:
    explicit InstallationProcesses(const InstalledZentrovia& install) : install_(install) {}
    ~InstallationProcesses() {
        for (const char* program : {"Zentrovia", "ZentroviaUpdate"})
            for (pid_t pid : ProcessesRunning(install_.File(program))) kill(pid, SIGKILL);
    }

private:
    const InstalledZentrovia& install_;
};

// Signs `file` as the release tool does and serves both under `path`.
void ServeSigned(LocalHttpServer& server, const std::string& path, const fs::path& file,
                 const std::string& trailer) {
    ASSERT_TRUE(SignFile(file.string(), trailer, file.string() + ".sig", TestSecretKey()));
    std::ifstream bytes(file, std::ios::binary);
    std::ifstream signature(file.string() + ".sig", std::ios::binary);
    server.Serve(path, std::string(std::istreambuf_iterator<char>(bytes), {}));
    server.Serve(path + std::string(".sig"), std::string(std::istreambuf_iterator<char>(signature), {}));
}

// The server at the port the test programs were built for; null when another process holds the port.
std::unique_ptr<LocalHttpServer> ServerAtTheBuiltInPort() {
    try {
        return std::make_unique<LocalHttpServer>(E2E_UPDATE_PORT);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// The installation's programs replaced by those built for the test server and key, at version 1.
void UseTestPrograms(const InstalledZentrovia& install) {
    for (const char* program : {"Zentrovia", "ZentroviaUpdate"}) {
        fs::remove(install.File(program));
        fs::copy_file(fs::path(E2E_PROGRAMS) / program, install.File(program));
    }
    install.SetSetting("/Zentrovia/Version", "1");
}

// Publishes version 2 as a release does: a signed archive and a signed manifest naming it. Returns the
// manifest's file.
fs::path PublishVersion2(LocalHttpServer& server, const InstalledZentrovia& install) {
    const fs::path published = install.File("published");
    fs::create_directory(published);
    EXPECT_TRUE(WriteTestArchive((published / "UpdateFiles.zip").string(),
                                 {TestEntry::File("UpdateNote.txt", "installed by the update")}));
    ServeSigned(server, kArchivePath, published / "UpdateFiles.zip", "2");
    std::ofstream(published / "ZentroviaUpdate.xml")
        << "<?xml version=\"1.0\"?>\n<ZentroviaUpdate><Version>2</Version><UpdateFiles>"
        << server.Url(kArchivePath) << "</UpdateFiles></ZentroviaUpdate>\n";
    ServeSigned(server, kManifestPath, published / "ZentroviaUpdate.xml", "");
    return published / "ZentroviaUpdate.xml";
}

TEST(UpdateE2e, TheProgramFindsANewerVersionHandsOverAndIsStartedAgainAfterTheUpdate) {
    const auto server = ServerAtTheBuiltInPort();
    if (!server) GTEST_SKIP() << "the port these programs were built for is taken: " << E2E_UPDATE_PORT;
    InstalledZentrovia install;
    InstallationProcesses leftovers(install);
    UseTestPrograms(install);
    install.SetSetting("/Zentrovia/GeneralDlg/UpadteCheck", "1");
    PublishVersion2(*server, install);

    XServer x;
    ProgramRun app(install, x);
    const XWindowInfo question = x.WaitForWindow(app.Pid(), "New version available", 60s);
    x.FocusAndKey(question, "Return");
    ASSERT_EQ(app.WaitForExit(60s), 0) << app.Log();

    // The updater waits only for this installation's program, not for other tests' ones.
    ASSERT_TRUE(WaitUntil([&] { return install.ReadSetting("/Zentrovia/Version") == "2"; }, 120s));
    EXPECT_EQ(install.Read("UpdateNote.txt"), "installed by the update");
    std::vector<pid_t> restarted;
    ASSERT_TRUE(
        WaitUntil([&] { return !(restarted = ProcessesRunning(install.File("Zentrovia"))).empty(); }, 60s));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(install.File("ZentroviaUpdate")).empty(); }, 60s));
    for (const char* file :
         {"ZentroviaUpdate.xml", "ZentroviaUpdate.xml.sig", "UpdateFiles.zip", "UpdateFiles.zip.sig"})
        EXPECT_FALSE(fs::exists(install.File(file))) << file;

    for (pid_t pid : restarted) kill(pid, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(install.File("Zentrovia")).empty(); }, 30s));
}

// The updater reads no current directory: started from another folder, it updates the folder it lies in,
// starts that folder's program again, and leaves the folder it was started in as it was.
TEST(UpdateE2e, TheUpdaterStartedFromAnotherFolderUpdatesItsOwnInstallationOnly) {
    const auto server = ServerAtTheBuiltInPort();
    if (!server) GTEST_SKIP() << "the port these programs were built for is taken: " << E2E_UPDATE_PORT;
    UpdateSandbox sandbox;
    const fs::path installation = sandbox.Installation();
    fs::copy_file(fs::path(E2E_PROGRAMS) / "ZentroviaUpdate", installation / "ZentroviaUpdate");
    fs::copy_file(SHIPPED_SETTINGS, installation / "Zentrovia.xml");  // version 1
    // The program started again says so in its own folder.
    UpdateSandbox::Write(installation / "Zentrovia", "#!/bin/sh\ntouch \"$(dirname \"$0\")/restarted\"\n");
    fs::permissions(installation / "Zentrovia", fs::perms::owner_all);

    ASSERT_TRUE(WriteTestArchive((sandbox.Root() / "UpdateFiles.zip").string(),
                                 {TestEntry::File("UpdateNote.txt", "installed by the update")}));
    ServeSigned(*server, kArchivePath, sandbox.Root() / "UpdateFiles.zip", "2");
    UpdateSandbox::Write(installation / "ZentroviaUpdate.xml",
                         "<ZentroviaUpdate><Version>2</Version><UpdateFiles>" + server->Url(kArchivePath) +
                             "</UpdateFiles></ZentroviaUpdate>");
    const std::string manifest = (installation / "ZentroviaUpdate.xml").string();
    ASSERT_TRUE(SignFile(manifest, "", manifest + ".sig", TestSecretKey()));
    const fs::path startedIn = sandbox.Outside();
    const UpdateSandbox::Snapshot outsideBefore = sandbox.Take();

    ChildProcess updater({(installation / "ZentroviaUpdate").string()}, {"QT_QPA_PLATFORM=offscreen"},
                         startedIn, sandbox.Root() / "updater.log");
    ASSERT_EQ(updater.WaitForExit(60s), 0) << UpdateSandbox::Read(sandbox.Root() / "updater.log");

    EXPECT_EQ(UpdateSandbox::Read(installation / "UpdateNote.txt"), "installed by the update");
    EXPECT_NE(UpdateSandbox::Read(installation / "Zentrovia.xml").find("<Version>2</Version>"),
              std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(installation / "restarted"); }, 30s));
    for (const char* file :
         {"ZentroviaUpdate.xml", "ZentroviaUpdate.xml.sig", "UpdateFiles.zip", "UpdateFiles.zip.sig"})
        EXPECT_FALSE(fs::exists(installation / file)) << file;
    const UpdateSandbox::Snapshot after = sandbox.Take();
    const auto outside = [](const UpdateSandbox::Snapshot& snapshot) {
        UpdateSandbox::Snapshot kept;
        for (const auto& [path, description] : snapshot)
            if (path.starts_with("outside")) kept.emplace(path, description);
        return kept;
    };
    EXPECT_EQ(outside(after), outside(outsideBefore)) << "the folder it was started in is as it was";
}

// The General page in dialog units: its two section titles' tops and left edge, the first title's width, and
// the centre of "Check now".
constexpr int kFirstTitleTop = 7, kSecondTitleTop = 71, kTitleLeft = 3, kTitleWidth = 229;
constexpr QPoint kCheckNowCentre(182 + 50 / 2, 117 + 14 / 2);

// Opens the settings dialog from the main window and clicks "Check now" on its General page, found by the
// page's two section titles.
void ClickCheckNow(XServer& x, ProgramRun& app) {
    const XWindowInfo main = x.WaitForWindow(app.Pid(), "Zentrovia");
    ASSERT_TRUE(x.WaitForPainted(main));
    x.Click(main, kMainWindowSettingsButton.x(), kMainWindowSettingsButton.y());
    const XWindowInfo dialog = x.WaitForWindow(app.Pid(), "Seting Properties");
    std::vector<TitleBand> titles;
    ASSERT_TRUE(WaitUntil([&] { return (titles = TitleBands(x.Grab(dialog.frame))).size() == 2; }))
        << "the General page shows its two titles";
    const double perUnitX = static_cast<double>(titles[0].right + 1 - titles[0].left) / kTitleWidth;
    const double perUnitY =
        static_cast<double>(titles[1].top - titles[0].top) / (kSecondTitleTop - kFirstTitleTop);
    x.Click(dialog, titles[0].left + static_cast<int>((kCheckNowCentre.x() - kTitleLeft) * perUnitX),
            titles[0].top + static_cast<int>((kCheckNowCentre.y() - kFirstTitleTop) * perUnitY));
}

std::vector<std::string> CoolerSets(const InstalledZentrovia& install) {
    std::vector<std::string> sets;
    for (const auto& line : install.JournalLines())
        if (line.starts_with("SetCoolerLevels ")) sets.push_back(line);
    return sets;
}

// "Check now" accepted: the program starts the updater and ends through its normal close, so it hands the fan
// back itself (the guardian has nothing to do); the updater then installs the update.
TEST(UpdateE2e, CheckNowAcceptedEndsTheProgramThroughItsNormalClose) {
    const auto server = ServerAtTheBuiltInPort();
    if (!server) GTEST_SKIP() << "the port these programs were built for is taken: " << E2E_UPDATE_PORT;
    InstalledZentrovia install{"frozen.xml"};
    InstallationProcesses leftovers(install);
    UseTestPrograms(install);
    install.SetSetting("/Zentrovia/GeneralDlg/UpadteCheck", "0");
    install.SetSetting("/Zentrovia/FanDlg/EnableFan", "1");
    install.SetSetting("/Zentrovia/FanDlg/UpdateTime", "100");
    PublishVersion2(*server, install);

    XServer x;
    ProgramRun app(install, x);
    ASSERT_TRUE(WaitUntil([&] { return !CoolerSets(install).empty(); })) << "curve control sets the fan";
    ClickCheckNow(x, app);
    const XWindowInfo question = x.WaitForWindow(app.Pid(), "New version available", 60s);
    x.FocusAndKey(question, "Return");
    ASSERT_EQ(app.WaitForExit(60s), 0) << app.Log();

    // A program ended without its close handling leaves the hand-back to the guardian, which says so.
    EXPECT_TRUE(WaitUntil([&] { return install.Guardians().empty(); }));
    EXPECT_EQ(CoolerSets(install).back(), "SetCoolerLevels 0 0 cooler=7 level=30 policy=32");
    EXPECT_EQ(app.Log().find("ZentroviaGuardian: Zentrovia ended without its close handling"),
              std::string::npos)
        << app.Log();
    EXPECT_TRUE(WaitUntil([&] { return install.ReadSetting("/Zentrovia/Version") == "2"; }, 120s));
    std::vector<pid_t> restarted;
    EXPECT_TRUE(
        WaitUntil([&] { return !(restarted = ProcessesRunning(install.File("Zentrovia"))).empty(); }, 60s));
    for (pid_t pid : restarted) kill(pid, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(install.File("Zentrovia")).empty(); }, 30s));
}

// The test programs installed where the user "nobody" cannot write, as a package installs them, with version
// 2 published.
class PackageManagersInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
        server_ = ServerAtTheBuiltInPort();
        if (!server_) GTEST_SKIP() << "the port these programs were built for is taken: " << E2E_UPDATE_PORT;
        UseTestPrograms(install);
        publishedManifest = PublishVersion2(*server_, install);
        install.OpenToEveryone();
    }

    LocalHttpServer& Server() { return *server_; }

    InstalledZentrovia install;
    InstallationProcesses leftovers{install};
    NobodysHome home;
    fs::path publishedManifest;

private:
    std::unique_ptr<LocalHttpServer> server_;
};

// An ordinary user of an installation they cannot write to asks for updates: the newer version is announced
// in a box with only OK, nothing is downloaded but the manifest, and no updater starts.
TEST_F(PackageManagersInstallation, CheckNowOnlyAnnouncesTheNewerVersion) {
    XServer x;
    ProgramRun app(install, x, {}, home.Environment(), kAsNobody);
    ClickCheckNow(x, app);

    const XWindowInfo announcement = x.WaitForWindow(app.Pid(), "New version available", 60s);
    x.FocusAndKey(announcement, "Return");  // the question's Yes would start the updater and end the program
    EXPECT_TRUE(WaitUntil([&] { return x.Windows(app.Pid(), "New version available").empty(); }));
    EXPECT_FALSE(app.WaitForExit(2s)) << "the program goes on";
    EXPECT_TRUE(ProcessesRunning(install.File("ZentroviaUpdate")).empty());
    EXPECT_EQ(Server().RequestedPaths(),
              (std::vector<std::string>{kManifestPath + std::string(".sig"), kManifestPath}));
    EXPECT_FALSE(fs::exists(home.Path("state/zentrovia/ZentroviaUpdate.xml"))) << "the manifest is not kept";
    EXPECT_FALSE(fs::exists(install.File("ZentroviaUpdate.xml")));
}

// The updater started by hand, while the program runs, in an installation its user cannot write to fails at
// once instead of waiting for the program to end: "Upgrade fails", no request to the server, the installation
// unchanged.
TEST_F(PackageManagersInstallation, TheUpdaterFailsWithoutWaitingOrDownloading) {
    fs::copy_file(publishedManifest, install.File("ZentroviaUpdate.xml"));
    const std::string settings = install.Read("Zentrovia.xml");

    XServer x;
    ProgramRun app(install, x, {}, home.Environment(), kAsNobody);
    ASSERT_TRUE(x.WaitForPainted(x.WaitForWindow(app.Pid(), "Zentrovia")));
    std::vector<std::string> updater = kAsNobody;
    updater.push_back(install.File("ZentroviaUpdate").string());
    // The updater works in the folder it is started in, as the program starts it.
    ChildProcess run(updater, WithDisplay(x, home.Environment()), install.Path(),
                     install.File("updater.log"));
    std::vector<XWindowInfo> windows;
    ASSERT_TRUE(
        WaitUntil([&] { return (windows = x.Windows(run.Pid(), "ZentroviaUpdate")).size() == 2; }, 30s))
        << "the progress window and its message, while the program still runs";
    x.FocusAndKey(windows.back(), "Return");  // the message, on top
    EXPECT_EQ(run.WaitForExit(30s), 0);

    EXPECT_EQ(Server().RequestedPaths(), std::vector<std::string>{});
    EXPECT_EQ(install.Read("Zentrovia.xml"), settings);
    EXPECT_FALSE(fs::exists(install.File("UpdateNote.txt")));
    EXPECT_EQ(ProcessesRunning(install.File("Zentrovia")), std::vector<pid_t>{app.Pid()}) << "no restart";
    app.Signal(SIGTERM);
    EXPECT_EQ(app.WaitForExit(), 0);
}

}  // namespace
