#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "LocalHttpServer.h"
#include "TestArchive.h"
#include "UpdateTestKeys.h"
#include "tests/e2e/E2eHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestPath = "/updata/Zentrovia/ZentroviaUpdate.xml";
constexpr const char* kArchivePath = "/files/UpdateFiles.zip";

// Processes running a program of the installation; those the updater started are not the test's children.
std::vector<pid_t> ProcessesRunning(const fs::path& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (auto entry = fs::directory_iterator("/proc", error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code unreadable;
        if (fs::read_symlink(entry->path() / "exe", unreadable) == program)
            found.push_back(std::stoi(entry->path().filename().string()));
    }
    return found;
}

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

TEST(UpdateE2e, TheProgramFindsANewerVersionHandsOverAndIsStartedAgainAfterTheUpdate) {
    std::unique_ptr<LocalHttpServer> server;
    try {
        server = std::make_unique<LocalHttpServer>(E2E_UPDATE_PORT);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "the port these programs were built for is taken: " << E2E_UPDATE_PORT;
    }
    InstalledZentrovia install;
    InstallationProcesses leftovers(install);
    for (const char* program : {"Zentrovia", "ZentroviaUpdate"}) {
        fs::remove(install.File(program));
        fs::copy_file(fs::path(E2E_PROGRAMS) / program, install.File(program));
    }
    install.SetSetting("/Zentrovia/GeneralDlg/UpadteCheck", "1");
    install.SetSetting("/Zentrovia/Version", "1");

    const fs::path published = install.File("published");
    fs::create_directory(published);
    ASSERT_TRUE(WriteTestArchive((published / "UpdateFiles.zip").string(),
                                 {TestEntry::File("UpdateNote.txt", "installed by the update")}));
    ServeSigned(*server, kArchivePath, published / "UpdateFiles.zip", "2");
    std::ofstream(published / "ZentroviaUpdate.xml")
        << "<?xml version=\"1.0\"?>\n<ZentroviaUpdate><Version>2</Version><UpdateFiles>"
        << server->Url(kArchivePath) << "</UpdateFiles></ZentroviaUpdate>\n";
    ServeSigned(*server, kManifestPath, published / "ZentroviaUpdate.xml", "");

    XServer x;
    ProgramRun app(install, x);
    const XWindowInfo question = x.WaitForWindow(app.Pid(), "New version available", 60s);
    x.FocusAndKey(question, "Return");
    ASSERT_EQ(app.WaitForExit(60s), 0) << app.Log();

    // The updater waits for every process of that name on the machine, other tests' ones included.
    ASSERT_TRUE(WaitUntil([&] { return install.ReadSetting("/Zentrovia/Version") == "2"; }, 180s));
    EXPECT_EQ(install.Read("UpdateNote.txt"), "installed by the update");
    std::vector<pid_t> restarted;
    ASSERT_TRUE(
        WaitUntil([&] { return !(restarted = ProcessesRunning(install.File("Zentrovia"))).empty(); }, 60s));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(install.File("ZentroviaUpdate")).empty(); }, 60s));
    for (const char* file : {"ZentroviaUpdate.xml", "UpdateFiles.zip", "UpdateFiles.zip.sig"})
        EXPECT_FALSE(fs::exists(install.File(file))) << file;

    for (pid_t pid : restarted) kill(pid, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(install.File("Zentrovia")).empty(); }, 30s));
}

}  // namespace
