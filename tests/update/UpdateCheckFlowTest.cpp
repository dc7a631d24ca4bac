#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "LocalHttpServer.h"
#include "UpdateSandbox.h"
#include "UpdateTestKeys.h"
#include "Zentrovia/settings/UpdateCheckRunner.h"
#include "core/SettingsAccess.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/StartProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestPath = "/updata/Zentrovia/ZentroviaUpdate.xml";
constexpr const char* kSignaturePath = "/updata/Zentrovia/ZentroviaUpdate.xml.sig";

std::string ManifestOffering(const std::string& version) {
    return "<?xml version=\"1.0\"?>\n<ZentroviaUpdate><Version>" + version +
           "</Version><UpdateFiles>http://127.0.0.1/UpdateFiles.zip</UpdateFiles></ZentroviaUpdate>\n";
}

// Signs `bytes` as the release tool does, with the given secret key.
std::string SignatureOf(const std::string& bytes, const std::string& secretKeyHex) {
    const fs::path file = fs::temp_directory_path() / ("zentrovia-sign-" + std::to_string(getpid()));
    UpdateSandbox::Write(file, bytes);
    EXPECT_TRUE(SignFile(file.string(), "", file.string() + ".sig", secretKeyHex));
    std::string signature = UpdateSandbox::Read(file.string() + ".sig");
    fs::remove(file);
    fs::remove(file.string() + ".sig");
    return signature;
}

// An installation folder as the current directory, the server, and the seams for the question and the
// program start. Local time is UTC, pinned to Monday 6 May 2013.
class UpdateCheckFlow : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = fs::current_path();
        fs::current_path(sandbox_.Installation());
        fs::copy_file(SHIPPED_SETTINGS, "Zentrovia.xml");
        setenv("TZ", "UTC0", 1);
        tzset();
        platform::SetClockSource([] { return std::time_t{1367831107}; });
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            questions_.push_back(request);
            return answer_;
        });
        platform::SetProgramStarter([this](const std::string& name, const std::vector<std::string>&) {
            started_.push_back(name);
            return true;
        });
        ServeSignedManifest();
    }
    void TearDown() override {
        platform::SetClockSource({});
        platform::SetMessageBoxHandler({});
        platform::SetProgramStarter({});
        fs::current_path(previousFolder_);
    }

    void ServeSignedManifest() {
        server_.Serve(kManifestPath, ManifestOffering("2"));
        SignManifest(TestSecretKey());
    }
    void SignManifest(const std::string& secretKey) {
        server_.Serve(kSignaturePath, SignatureOf(ManifestOffering("2"), secretKey));
    }
    void Store(const std::string& path, const std::string& text) {
        SettingsAccess settings;
        ASSERT_TRUE(settings.OpenSettings());
        ASSERT_TRUE(settings.WriteSettingText(path, text));
        ASSERT_TRUE(settings.SaveSettings());
    }
    std::string Stored(const std::string& path) {
        SettingsAccess settings;
        std::string text;
        EXPECT_TRUE(settings.OpenSettings() && settings.ReadSettingText(path, text));
        return text;
    }
    UpdateServer Server() const { return {server_.Url(kManifestPath), TestPublicKey()}; }

    // The fetch runs on its own thread as a child of the owner; the rest follows on this thread once it ends.
    void WaitForTheCheck(QWidget& owner) {
        const auto running = [&] { return owner.children().size() > kOwnChildren; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (running() && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(running()) << "the check did not end";
        QApplication::processEvents();
    }

    void RunStartupCheck(const UpdateServer& server) {
        SettingsAccess settings;
        ASSERT_TRUE(settings.OpenSettings());
        RunStartupUpdateCheck(
            settings, window_, [this] { ++closeRequests_; }, server);
        settings.CloseSettings();
        WaitForTheCheck(window_);
    }
    void RunStartupCheck() { RunStartupCheck(Server()); }

    void CheckNow() {
        CheckForUpdateNow(
            window_, [this] { ++programEnds_; }, Server());
        WaitForTheCheck(window_);
    }

    UpdateSandbox sandbox_;
    LocalHttpServer server_;
    fs::path previousFolder_;
    QWidget window_;
    // A window has children of its own; they do not stand for a running check.
    QObject ownChild_{&window_};
    static constexpr qsizetype kOwnChildren = 1;
    platform::MessageAnswer answer_ = platform::MessageAnswer::Yes;
    std::vector<platform::MessageBoxRequest> questions_;
    std::vector<std::string> started_;
    int closeRequests_ = 0;
    int programEnds_ = 0;
};

TEST_F(UpdateCheckFlow, ANewerVersionAcceptedAtStartStartsTheUpdaterAndClosesTheProgram) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "1");
    Store("/Zentrovia/Version", "1");
    RunStartupCheck();

    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].caption, "New version available");
    EXPECT_EQ(questions_[0].text,
              "A newer version of Zentrovia is available. Do you want to download it now?");
    EXPECT_EQ(questions_[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(questions_[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(questions_[0].owner, &window_);
    EXPECT_EQ(started_, std::vector<std::string>{"ZentroviaUpdate2.0"});
    EXPECT_EQ(closeRequests_, 1);
    EXPECT_EQ(UpdateSandbox::Read("ZentroviaUpdate.xml"), ManifestOffering("2"));
    EXPECT_EQ(UpdateSandbox::Read("ZentroviaUpdate.xml.sig"),
              SignatureOf(ManifestOffering("2"), TestSecretKey()))
        << "the signature stays beside the manifest: the updater checks it again";
}

TEST_F(UpdateCheckFlow, ANewerVersionRefusedAtStartDeletesTheManifest) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "1");
    Store("/Zentrovia/Version", "1");
    answer_ = platform::MessageAnswer::No;
    RunStartupCheck();
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(closeRequests_, 0);
    EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml"));
}

TEST_F(UpdateCheckFlow, TheSameVersionAsksNothingAndDeletesTheManifest) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "1");
    Store("/Zentrovia/Version", "2");
    RunStartupCheck();
    EXPECT_EQ(server_.RequestedPaths(), (std::vector<std::string>{kSignaturePath, kManifestPath}));
    EXPECT_TRUE(questions_.empty());
    EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml"));
}

TEST_F(UpdateCheckFlow, AManifestWithoutAValidSignatureIsAFailedDownload) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "1");
    Store("/Zentrovia/Version", "1");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool buildTrustsAKey;
    } cases[] = {
        {"no signature", [&] { server_.Remove(kSignaturePath); }, true},
        {"a damaged signature", [&] { server_.Serve(kSignaturePath, std::string(64, 'x')); }, true},
        {"a signature of another key", [&] { SignManifest(OtherSecretKey()); }, true},
        {"a signature of another manifest", [&] { server_.Serve(kManifestPath, ManifestOffering("3")); },
         true},
        {"a build without a key", [] {}, false},
    };
    for (const Case& c : cases) {
        ServeSignedManifest();
        c.arrange();
        UpdateServer server = Server();
        if (!c.buildTrustsAKey) server.key.reset();
        RunStartupCheck(server);
        EXPECT_TRUE(questions_.empty()) << c.what;
        EXPECT_TRUE(started_.empty()) << c.what;
        EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml")) << c.what;
        EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml.sig")) << c.what;
        EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml.part")) << c.what;
    }
}

// A manifest that is not to be installed does not stay for an updater run to find.
TEST_F(UpdateCheckFlow, NoVersionIsNewerThanAnUnreadableOrOverlongInstalledOne) {
    for (const char* installed : {"", "abc", "99999999999999999999"}) {
        Store("/Zentrovia/Version", installed);
        CheckNow();
        EXPECT_TRUE(questions_.empty()) << installed;
        EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml")) << installed;
        EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml.sig")) << installed;
    }
    UpdateSandbox::Write(fs::current_path() / "Zentrovia.xml", "<Zentrovia><Version>1</Version>");
    CheckNow();
    EXPECT_TRUE(questions_.empty()) << "a settings file that cannot be read";
    EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml"));
}

TEST_F(UpdateCheckFlow, AManifestPastItsSizeLimitIsStoppedAndRemoved) {
    Store("/Zentrovia/Version", "1");
    const std::string oversize = ManifestOffering("2") + "<!--" + std::string(64 * 1024, 'x') + "-->\n";
    server_.Serve(kManifestPath, oversize);
    server_.Serve(kSignaturePath, SignatureOf(oversize, TestSecretKey()));
    CheckNow();
    EXPECT_TRUE(questions_.empty());
    for (const char* file : {"ZentroviaUpdate.xml", "ZentroviaUpdate.xml.sig", "ZentroviaUpdate.xml.part"})
        EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(UpdateCheckFlow, TheWeeklyDateIsSavedBeforeAFailingDownload) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "3");
    Store("/Zentrovia/GeneralDlg/UpadteDay", "28");
    Store("/Zentrovia/GeneralDlg/UpdateWeek", "4");
    server_.Remove(kManifestPath);
    RunStartupCheck();
    EXPECT_EQ(server_.RequestedPaths(), (std::vector<std::string>{kSignaturePath, kManifestPath}));
    EXPECT_EQ(Stored("/Zentrovia/GeneralDlg/UpadteDay"), "6");
    EXPECT_EQ(Stored("/Zentrovia/GeneralDlg/UpdateWeek"), "2");
    EXPECT_TRUE(questions_.empty());
}

TEST_F(UpdateCheckFlow, ACheckThatIsNotDueDownloadsNothing) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "4");
    Store("/Zentrovia/GeneralDlg/UpadteMonth", "5");
    RunStartupCheck();
    EXPECT_TRUE(server_.RequestedPaths().empty());
}

TEST_F(UpdateCheckFlow, CheckNowRefusedRemovesTheManifestAndTouchesNoDate) {
    Store("/Zentrovia/GeneralDlg/UpadteCheck", "0");
    Store("/Zentrovia/Version", "1");
    const std::string settingsBefore = UpdateSandbox::Read("Zentrovia.xml");
    answer_ = platform::MessageAnswer::No;
    CheckNow();
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml"));
    EXPECT_FALSE(fs::exists("ZentroviaUpdate.xml.sig"));
    EXPECT_EQ(UpdateSandbox::Read("Zentrovia.xml"), settingsBefore);
    EXPECT_EQ(programEnds_, 0);
}

TEST_F(UpdateCheckFlow, ASecondRequestWhileACheckRunsIsIgnored) {
    Store("/Zentrovia/Version", "1");
    CheckForUpdateNow(
        window_, [this] { ++programEnds_; }, Server());
    CheckNow();
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_EQ(programEnds_, 1);
}

TEST_F(UpdateCheckFlow, CheckNowAcceptedStartsTheUpdaterAndEndsTheProgram) {
    Store("/Zentrovia/Version", "1");
    CheckNow();
    EXPECT_EQ(started_, std::vector<std::string>{"ZentroviaUpdate"});
    EXPECT_EQ(programEnds_, 1);
    EXPECT_TRUE(fs::exists("ZentroviaUpdate.xml"));
}

}  // namespace
