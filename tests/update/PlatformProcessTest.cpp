#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "UpdateSandbox.h"
#include "platform/InstalledPackages.h"
#include "platform/ProcessList.h"
#include "platform/StartProgram.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Listed(const std::string& name) {
    const auto names = platform::RunningExecutableNames();
    return names && std::find(names->begin(), names->end(), name) != names->end();
}

template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(ProcessList, NamesARunningExecutableExactlyAndForgetsItOnceItEnded) {
    UpdateSandbox sandbox;
    const std::string name = "ZentroviaProbe" + std::to_string(getpid());
    const fs::path program = sandbox.Root() / name;
    fs::copy_file("/bin/sleep", program);
    char argument0[] = "probe";
    char seconds[] = "600";
    char* argv[] = {argument0, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, nullptr), 0);

    EXPECT_TRUE(WaitUntil([&] { return Listed(name); }));
    EXPECT_FALSE(Listed("probe")) << "the executable's file name counts, not the name it was started under";
    const auto processes = platform::RunningProcesses();
    ASSERT_TRUE(processes);
    EXPECT_TRUE(std::any_of(processes->begin(), processes->end(),
                            [&](const platform::RunningProcess& process) {
                                return process.pid == child && process.executable == fs::canonical(program) &&
                                       process.user == getuid();
                            }))
        << "listed with its executable's full path and its user";
    std::string lowerCase = name;
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(), ::tolower);
    EXPECT_FALSE(Listed(lowerCase));

    kill(child, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return !Listed(name); })) << "an ended process waiting to be reaped is gone";
    waitpid(child, nullptr, 0);
}

// Processes end between the scan opening their files and reading them; the list is still taken, and a process
// that lives throughout is always on it.
TEST(ProcessList, ProcessesEndingDuringTheScanNeitherFailItNorHideOthers) {
    std::atomic<bool> churning = true;
    std::thread churn([&] {
        char program[] = "/bin/true";
        char* argv[] = {program, nullptr};
        while (churning) {
            std::vector<pid_t> batch(16);
            for (pid_t& child : batch)
                if (posix_spawn(&child, program, nullptr, nullptr, argv, nullptr) != 0) child = 0;
            for (pid_t child : batch)
                if (child > 0) waitpid(child, nullptr, 0);
        }
    });
    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    int unlisted = 0;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (int scan = 0; std::chrono::steady_clock::now() < deadline; ++scan) {
        try {
            if (!Listed(self)) ++unlisted;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "scan " << scan << " threw: " << error.what();
            break;
        }
    }
    churning = false;
    churn.join();
    EXPECT_EQ(unlisted, 0);
}

TEST(StartProgram, StartsAProgramOfTheCurrentFolderWithoutArgumentsInASessionOfItsOwn) {
    UpdateSandbox sandbox;
    const fs::path previous = fs::current_path();
    fs::current_path(sandbox.Installation());
    // Writes its argument count, its session and its process id.
    const fs::path reporter = sandbox.Installation() / "Reporter";
    UpdateSandbox::Write(reporter,
                         "#!/bin/sh\necho \"$# $(cut -d' ' -f6 /proc/$$/stat) $$\" > started.txt.part\n"
                         "mv started.txt.part started.txt\n");
    fs::permissions(reporter, fs::perms::owner_all);

    ASSERT_TRUE(platform::StartProgram("Reporter"));
    ASSERT_TRUE(WaitUntil([] { return fs::exists("started.txt"); }));
    std::istringstream report(UpdateSandbox::Read("started.txt"));
    int arguments = -1;
    pid_t session = 0;
    pid_t pid = 0;
    report >> arguments >> session >> pid;
    EXPECT_EQ(arguments, 0);
    EXPECT_EQ(session, pid) << "the program leads its own session";
    EXPECT_FALSE(platform::StartProgram("Missing"));
    fs::current_path(previous);
}

}  // namespace

TEST(RunQuietlyToEnd, GivesTheExitCodeOfAProgramFoundInThePath) {
    EXPECT_EQ(platform::RunQuietlyToEnd({"sh", "-c", "echo discarded; exit 3"}), 3);
    EXPECT_EQ(platform::RunQuietlyToEnd({"zentrovia-no-such-program"}), std::nullopt);
    EXPECT_EQ(platform::RunQuietlyToEnd({"sh", "-c", "kill -KILL $$"}), std::nullopt)
        << "killed, no exit code";
}

// Wildcard characters in a path match only themselves: "/usr/bin/dpk?" is no file of a package.
TEST(PackageManager, ListsExactlyTheFilesThatPackagesInstalled) {
    UpdateSandbox sandbox;
    const fs::path ownFile = sandbox.Root() / "Zentrovia";
    UpdateSandbox::Write(ownFile, "not from a package");
    const std::pair<fs::path, bool> cases[] = {
        {"/usr/bin/dpkg", true},  {ownFile, false},           {"/usr/bin/dpk?", false},
        {"/usr/bin/dpk*", false}, {"/usr/bin/[d]pkg", false}, {"/usr/bin/no-such-file", false},
    };
    for (const auto& [file, listed] : cases)
        EXPECT_EQ(platform::PackageManagerListsFile(file), listed) << file;
}
