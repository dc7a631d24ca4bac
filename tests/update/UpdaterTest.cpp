#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "LocalHttpServer.h"
#include "TestArchive.h"
#include "UpdateSandbox.h"
#include "UpdateTestKeys.h"
#include "ZentroviaUpdate/CZentroviaUpdateDlg.h"
#include "core/SettingsAccess.h"
#include "platform/MessageBox.h"
#include "platform/ProcessList.h"
#include "platform/StartProgram.h"
#include "update/UpdateSignature.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kArchivePath = "/files/UpdateFiles.zip";
// The updater's working files, which it deletes whatever happens.
const std::set<std::string> kWorkingFiles = {"ZentroviaUpdate.xml", "ZentroviaUpdate.xml.sig",
                                             "UpdateFiles.zip", "UpdateFiles.zip.sig"};

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// One installation with the updater's inputs: the manifest in the folder, the archive and its signature on
// the server; and what the updater showed and started.
class UpdaterScenario {
public:
    UpdaterScenario() {
        fs::copy_file(SHIPPED_SETTINGS, sandbox.Installation() / "Zentrovia.xml");
        UpdateSandbox::Write(sandbox.Installation() / "a.txt", "old a");
        UpdateSandbox::Write(sandbox.Installation() / "Sub" / "b.txt", "old b");
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return platform::MessageAnswer::Ok;
        });
        platform::SetProgramStarter([this](const std::string& program, const std::vector<std::string>&) {
            started.push_back(program);
            return true;
        });
        SetProcesses({{1, getuid(), (sandbox.Installation() / "ZentroviaUpdate").string()},
                      {2, getuid(), (sandbox.Installation() / "zentrovia").string()}});
        WriteInstalledVersion("1");
    }
    ~UpdaterScenario() {
        platform::SetMessageBoxHandler({});
        platform::SetProgramStarter({});
        platform::SetRunningProcessesSource({});
    }

    static void SetProcesses(std::vector<platform::RunningProcess> processes) {
        platform::SetRunningProcessesSource([processes] { return std::optional(processes); });
    }
    // The main program of this installation, run by this user.
    platform::RunningProcess MainProgram() const {
        return {3, getuid(), (sandbox.Installation() / "Zentrovia").string()};
    }

    void WriteInstalledVersion(const std::string& version) {
        SettingsAccess settings;
        ASSERT_TRUE(settings.OpenSettings((sandbox.Installation() / "Zentrovia.xml").string()) &&
                    settings.WriteSettingText("/Zentrovia/Version", version) && settings.SaveSettings());
    }

    // The archive signed over its bytes and `signedVersion`, under a manifest offering `version`.
    void Publish(const std::vector<TestEntry>& entries, const std::string& version = "2",
                 std::optional<std::string> signedVersion = std::nullopt,
                 const std::function<void(const std::string& archive)>& alter = {}) {
        const std::string archive = (sandbox.Root() / "served.zip").string();
        ASSERT_TRUE(WriteTestArchive(archive, entries));
        if (alter) alter(archive);
        ASSERT_TRUE(SignFile(archive, signedVersion.value_or(version), archive + ".sig", TestSecretKey()));
        server.Serve(kArchivePath, UpdateSandbox::Read(archive));
        server.Serve(std::string(kArchivePath) + ".sig", UpdateSandbox::Read(archive + ".sig"));
        fs::remove(archive);
        fs::remove(archive + ".sig");
        WriteManifest(version);
    }
    // The manifest as the update check leaves it: signed with `secretKey`, or with no signature.
    void WriteManifest(const std::string& version, std::optional<std::string> secretKey = TestSecretKey()) {
        WriteManifestText("<?xml version=\"1.0\"?>\n<ZentroviaUpdate><Version>" + version +
                              "</Version><UpdateFiles>" + server.Url(kArchivePath) +
                              "</UpdateFiles></ZentroviaUpdate>\n",
                          std::move(secretKey));
    }
    void WriteManifestText(const std::string& text, std::optional<std::string> secretKey = TestSecretKey()) {
        const fs::path manifest = sandbox.Installation() / "ZentroviaUpdate.xml";
        UpdateSandbox::Write(manifest, text);
        fs::remove(manifest.string() + ".sig");
        if (secretKey) {
            ASSERT_TRUE(SignFile(manifest.string(), "", manifest.string() + ".sig", *secretKey));
        }
    }

    UpdaterSetup Setup() const {
        return {.installation = sandbox.Installation(),
                .key = TestPublicKey(),
                .searchPause = 20ms,
                .longestWait = longestWait,
                .maxArchiveBytes = maxArchiveBytes};
    }

    // The window runs modally until the worker closes it.
    void RunUpdater() {
        CZentroviaUpdateDlg window(Setup());
        window.exec();
    }

    std::string InstalledVersion() const {
        SettingsAccess settings;
        std::string text;
        EXPECT_TRUE(settings.OpenSettings((sandbox.Installation() / "Zentrovia.xml").string()) &&
                    settings.ReadSettingText("/Zentrovia/Version", text));
        return text;
    }

    UpdateSandbox sandbox;
    LocalHttpServer server;
    std::chrono::milliseconds longestWait = 60s;
    std::uint64_t maxArchiveBytes = 1 << 20;
    std::vector<std::string> messages;
    std::vector<std::string> started;
};

TestEntry NewA() { return TestEntry::File("a.txt", "new a"); }

TEST(Updater, InstallsTheUpdateRecordsTheVersionAndStartsTheProgramAgain) {
    UpdaterScenario scenario;
    TestEntry program = TestEntry::File("Zentrovia", "new program");
    program.externalAttributes = TestEntry::kUnixExecutable;
    scenario.WriteInstalledVersion("11");
    scenario.Publish({NewA(), TestEntry::File("Sub/b.txt", "new b"), program}, "  12abc");
    scenario.RunUpdater();

    const fs::path installation = scenario.sandbox.Installation();
    EXPECT_TRUE(scenario.messages.empty());
    EXPECT_EQ(UpdateSandbox::Read(installation / "a.txt"), "new a");
    EXPECT_EQ(UpdateSandbox::Read(installation / "Sub" / "b.txt"), "new b");
    EXPECT_EQ(scenario.InstalledVersion(), "  12abc");
    EXPECT_EQ(scenario.started, std::vector<std::string>{(installation / "Zentrovia").string()});
    for (const std::string& file : kWorkingFiles) EXPECT_FALSE(fs::exists(installation / file)) << file;
    EXPECT_EQ(std::distance(fs::directory_iterator(installation), fs::directory_iterator()), 4)
        << "a.txt, Sub, Zentrovia, Zentrovia.xml and nothing left over";
}

TEST(Updater, ASettingsFileFromTheArchiveGetsTheManifestsVersion) {
    UpdaterScenario scenario;
    std::string shipped = UpdateSandbox::Read(SHIPPED_SETTINGS);
    shipped.replace(shipped.find("<SaveToFilePath>.</SaveToFilePath>"), 34,
                    "<SaveToFilePath>/from/archive</SaveToFilePath>");
    scenario.Publish({TestEntry::File("Zentrovia.xml", shipped)}, "7");
    scenario.RunUpdater();

    SettingsAccess settings;
    std::string folder;
    ASSERT_TRUE(settings.OpenSettings((scenario.sandbox.Installation() / "Zentrovia.xml").string()));
    ASSERT_TRUE(settings.ReadSettingText("/Zentrovia/UIDlg/SaveToFilePath", folder));
    EXPECT_EQ(folder, "/from/archive");
    EXPECT_EQ(scenario.InstalledVersion(), "7");
}

TEST(Updater, WaitsForTheProgramOfItsOwnInstallationAndUserOnlyAndIgnoresEnterAndEscape) {
    UpdaterScenario scenario;
    scenario.Publish({NewA()});
    std::atomic<bool> programRuns{true};
    std::atomic<int> searches{0};
    const platform::RunningProcess others[] = {
        {10, getuid(), (scenario.sandbox.Outside() / "Zentrovia").string()},  // another installation
        {11, getuid() + 1, scenario.MainProgram().executable},                // another user
        {12, getuid(), "/usr/bin/Zentrovia"},
    };
    platform::SetRunningProcessesSource([&] {
        ++searches;
        std::vector<platform::RunningProcess> processes(std::begin(others), std::end(others));
        if (programRuns) processes.push_back(scenario.MainProgram());
        return std::optional(processes);
    });

    CZentroviaUpdateDlg window(scenario.Setup());
    EXPECT_EQ(window.StatusText().toStdString(), CZentroviaUpdateDlg::kStartingText);
    window.open();
    // The status line is set through the window's queue, so it is awaited too, not read at once.
    ASSERT_TRUE(WaitUntil([&] { return searches >= 3 && window.StatusText() == "upgrading"; }))
        << window.StatusText().toStdString();
    EXPECT_TRUE(scenario.server.RequestedPaths().empty()) << "nothing is downloaded while the program runs";
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
    }
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());

    programRuns = false;
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(UpdateSandbox::Read(scenario.sandbox.Installation() / "a.txt"), "new a");
    EXPECT_EQ(scenario.started.size(), 1u);
}

TEST(Updater, TheCloseButtonCancelsTheWaitAndChangesNothing) {
    UpdaterScenario scenario;
    scenario.Publish({NewA()});
    UpdaterScenario::SetProcesses({scenario.MainProgram()});
    const UpdateSandbox::Snapshot before = scenario.sandbox.Take(kWorkingFiles);

    CZentroviaUpdateDlg window(scenario.Setup());
    window.open();
    ASSERT_TRUE(WaitUntil([&] { return window.StatusText() == "upgrading"; }));
    window.close();
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(scenario.messages.empty());
    EXPECT_TRUE(scenario.started.empty());
    EXPECT_TRUE(scenario.server.RequestedPaths().empty());
    EXPECT_EQ(scenario.sandbox.Take(), before) << "the working files are gone, nothing else changed";
}

// The frames of the picture as the window shows them: over the window's background, at (140, 60).
std::vector<QImage> ExpectedFrames(const QColor& background) {
    std::vector<QImage> frames;
    QImageReader reader(CZentroviaUpdateDlg::kAnimationFile);
    while (reader.canRead()) {
        const QImage frame = reader.read();
        QImage shown(frame.size(), QImage::Format_RGB32);
        shown.fill(background);
        QPainter(&shown).drawImage(0, 0, frame);
        frames.push_back(shown);
    }
    return frames;
}

TEST(Updater, TheAnimationShowsEveryFrameOfThePictureInTurn) {
    UpdaterScenario scenario;
    const fs::path previous = fs::current_path();
    fs::current_path(SOURCE_DIR);
    {
        CZentroviaUpdateDlg window(scenario.Setup());
        const std::vector<QImage> frames = ExpectedFrames(window.palette().color(QPalette::Window));
        ASSERT_EQ(frames.size(), 8u);
        std::vector<int> shown;  // the frame drawn at each step
        EXPECT_TRUE(WaitUntil([&] {
            const int next = window.FrameIndex();
            if (next == 0 || (!shown.empty() && shown.back() == next - 1)) return false;
            const QImage drawn = window.grab().toImage().copy(QRect(QPoint(140, 60), frames[0].size()));
            for (std::size_t i = 0; i < frames.size(); ++i)
                if (drawn.convertToFormat(QImage::Format_RGB32) == frames[i])
                    shown.push_back(static_cast<int>(i));
            return shown.size() >= 12;
        }));
        // One frame per step, in order, starting over after the last.
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i] == shown[i - 1] + 1 || (shown[i - 1] == 7 && shown[i] == 0)) << i;
    }
    fs::current_path(previous);
}

struct HostileCase {
    const char* what;
    std::function<void(UpdaterScenario&)> arrange;
};

// A signed update to `offered` over an installation at `installed`.
std::function<void(UpdaterScenario&)> Offering(std::string installed, std::string offered) {
    return [=](UpdaterScenario& s) {
        s.WriteInstalledVersion(installed);
        s.Publish({NewA()}, offered);
    };
}

std::string Bomb() { return std::string(32 << 20, '\0'); }

const HostileCase kHostileCases[] = {
    {"zip-slip",
     [](UpdaterScenario& s) {
         s.Publish({NewA(), TestEntry::File("../outside/evil.txt", "x")});
     }},
    {"zip-slip with backslashes",
     [](UpdaterScenario& s) {
         s.Publish({NewA(), TestEntry::File("..\\outside\\evil.txt", "x")});
     }},
    {"an absolute name",
     [](UpdaterScenario& s) {
         s.Publish({NewA(), TestEntry::File((s.sandbox.Outside() / "abs.txt").string(), "x")});
     }},
    {"a drive letter",
     [](UpdaterScenario& s) {
         s.Publish({NewA(), TestEntry::File("C:\\x.dll", "x")});
     }},
    {"a symbolic-link entry",
     [](UpdaterScenario& s) {
         TestEntry link = TestEntry::File("link", "../outside");
         link.externalAttributes = TestEntry::kUnixSymbolicLink;
         s.Publish({NewA(), link});
     }},
    {"a name through an existing link that leaves the installation",
     [](UpdaterScenario& s) {
         fs::create_directory_symlink("../outside", s.sandbox.Installation() / "link");
         s.Publish({NewA(), TestEntry::File("link/evil.txt", "x")});
     }},
    {"a file without its folder",
     [](UpdaterScenario& s) {
         s.Publish({NewA(), TestEntry::File("Data/x.bin", "x")});
     }},
    {"a truncated archive",
     [](UpdaterScenario& s) {
         s.Publish({NewA(), TestEntry::File("c.txt", std::string(4096, 'c'))}, "2", std::nullopt,
                   [](const std::string& archive) { fs::resize_file(archive, fs::file_size(archive) / 2); });
     }},
    {"a bad checksum",
     [](UpdaterScenario& s) {
         TestEntry stored = TestEntry::File("c.txt", "stored bytes to corrupt");
         stored.stored = true;
         s.Publish({NewA(), stored}, "2", std::nullopt, [](const std::string& archive) {
             ASSERT_TRUE(CorruptFirstOccurrence(archive, "stored bytes to corrupt"));
         });
     }},
    {"a zip bomb",
     [](UpdaterScenario& s) {
         TestEntry bomb{.name = "bomb.bin",
                        .rawDeflate = RawDeflate(Bomb()),
                        .claimedSize = 1024,
                        .claimedCrc = Crc32(Bomb())};
         s.Publish({NewA(), bomb});
     }},
    {"an entry shorter than its header says",
     [](UpdaterScenario& s) {
         TestEntry shorter{.name = "short.bin",
                           .rawDeflate = RawDeflate("tiny"),
                           .claimedSize = 1 << 20,
                           .claimedCrc = Crc32("tiny")};
         s.Publish({NewA(), shorter});
     }},
    {"a missing signature",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         s.server.Remove(std::string(kArchivePath) + ".sig");
     }},
    {"a bad signature",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         s.server.Serve(std::string(kArchivePath) + ".sig", std::string(64, '\x5a'));
     }},
    {"a signature of another key",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         const std::string archive = (s.sandbox.Root() / "again.zip").string();
         ASSERT_TRUE(WriteTestArchive(archive, {NewA()}));
         ASSERT_TRUE(SignFile(archive, "2", archive + ".sig", OtherSecretKey()));
         s.server.Serve(kArchivePath, UpdateSandbox::Read(archive));
         s.server.Serve(std::string(kArchivePath) + ".sig", UpdateSandbox::Read(archive + ".sig"));
         fs::remove(archive);
         fs::remove(archive + ".sig");
     }},
    {"an old archive under a newer manifest", [](UpdaterScenario& s) { s.Publish({NewA()}, "3", "2"); }},
    {"no manifest",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         fs::remove(s.sandbox.Installation() / "ZentroviaUpdate.xml");
     }},
    {"an unreadable manifest",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         UpdateSandbox::Write(s.sandbox.Installation() / "ZentroviaUpdate.xml", "<ZentroviaUpdate><Version>");
     }},
    {"a move that fails part way",
     [](UpdaterScenario& s) {
         UpdateSandbox::Write(s.sandbox.Installation() / "c.txt" / "inside", "a folder where a file goes");
         s.Publish({NewA(), TestEntry::Folder("New/"), TestEntry::File("New/n.txt", "n"),
                    TestEntry::File("c.txt", "c")});
     }},
    {"a signed manifest of an older version", Offering("5", "4")},
    {"a signed manifest of the installed version", Offering("2", "2")},
    {"an installed version too long for any integer", Offering("99999999999999999999", "1")},
    {"an unsigned manifest",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         s.WriteManifest("2", std::nullopt);
     }},
    {"a manifest signed by another key",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         s.WriteManifest("2", OtherSecretKey());
     }},
    {"a manifest changed after it was signed",
     [](UpdaterScenario& s) {
         s.Publish({NewA()}, "3");
         const fs::path manifest = s.sandbox.Installation() / "ZentroviaUpdate.xml";
         std::string text = UpdateSandbox::Read(manifest);
         text.replace(text.find(">3<"), 3, ">4<");
         UpdateSandbox::Write(manifest, text);
     }},
    {"a signed manifest past its size limit",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         s.WriteManifestText("<ZentroviaUpdate><Version>2</Version><UpdateFiles>" +
                             s.server.Url(kArchivePath) + "</UpdateFiles><!--" + std::string(64 * 1024, 'x') +
                             "--></ZentroviaUpdate>");
     }},
    {"an archive past its size limit",
     [](UpdaterScenario& s) {
         s.maxArchiveBytes = 2048;
         TestEntry big = TestEntry::File("big.bin", std::string(4096, 'b'));
         big.stored = true;
         s.Publish({NewA(), big});
     }},
    {"an entry named twice, once through \"./\"",
     [](UpdaterScenario& s) {
         UpdateSandbox::Write(s.sandbox.Installation() / "lib.so", "old lib");
         s.Publish({TestEntry::File("lib.so", "new lib"), TestEntry::File("./lib.so", "other lib"),
                    TestEntry::File("Data/x.bin", "fails")});
     }},
    {"an entry named twice, once through \"//\"",
     [](UpdaterScenario& s) {
         s.Publish({TestEntry::File("Sub/b.txt", "1"), TestEntry::File("Sub//b.txt", "2")});
     }},
    {"an entry named twice, once through \"/./\"",
     [](UpdaterScenario& s) {
         s.Publish({TestEntry::File("Sub/b.txt", "1"), TestEntry::File("Sub/./b.txt", "2")});
     }},
    {"a settings file that cannot be read",
     [](UpdaterScenario& s) {
         s.Publish({NewA()});
         UpdateSandbox::Write(s.sandbox.Installation() / "Zentrovia.xml", "<Zentrovia><Version>");
     }},
    {"an installed version without a digit", Offering("unknown", "2")},
    {"a program that does not end",
     [](UpdaterScenario& s) {
         s.longestWait = 300ms;
         UpdaterScenario::SetProcesses({s.MainProgram()});
         s.Publish({NewA()});
     }},
};

TEST(Updater, HostileOrBrokenUpdatesFailAndLeaveEverythingAsItWas) {
    for (const HostileCase& c : kHostileCases) {
        UpdaterScenario scenario;
        c.arrange(scenario);
        const UpdateSandbox::Snapshot before = scenario.sandbox.Take(kWorkingFiles);
        scenario.RunUpdater();

        EXPECT_EQ(scenario.messages, std::vector<std::string>{"Upgrade fails"}) << c.what;
        EXPECT_TRUE(scenario.started.empty()) << c.what << ": the program is not started again";
        EXPECT_EQ(scenario.sandbox.Take(), before) << c.what;
    }
}

}  // namespace
