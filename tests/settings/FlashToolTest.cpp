#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "Zentrovia/settings/CBiosDlg.h"
#include "Zentrovia/settings/FlashTool.h"
#include "platform/FileDialog.h"
#include "platform/ProcessList.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

namespace fs = std::filesystem;

// An installation folder as the current directory, holding the stand-in tool unless told otherwise, with a
// program search path that has no tool on it. File dialogs answer `chosen`.
class FlashToolTest : public ::testing::Test {
protected:
    FlashToolTest() : previousFolder_(fs::current_path()) {
        if (const char* path = std::getenv("PATH")) previousPath_ = path;
        fs::create_directory(folder.File("empty-bin"));
        setenv("PATH", folder.File("empty-bin").c_str(), 1);
        fs::current_path(folder.Path());
        platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
            requests.push_back(request);
            return chosen;
        });
    }
    ~FlashToolTest() override {
        platform::SetFileDialogHandler({});
        platform::SetProcessListSource({});
        fs::current_path(previousFolder_);
        setenv("PATH", previousPath_.c_str(), 1);
    }

    void InstallTool(const std::string& where = "nvflash") {
        fs::copy_file(FAKE_FLASH_TOOL, folder.File(where));
    }

    // The argument vectors the tool received, one per run.
    std::vector<std::vector<std::string>> ToolRuns() const {
        std::vector<std::vector<std::string>> runs;
        std::string text = folder.Read("nvflash-arguments");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::vector<std::string> arguments;
            const std::string run = text.substr(start, end - start);
            for (std::size_t a = 0, z; (z = run.find('\0', a)) != std::string::npos; a = z + 1)
                arguments.push_back(run.substr(a, z - a));
            runs.push_back(arguments);
        }
        return runs;
    }

    SettingsTestFolder folder;
    std::optional<std::string> chosen;
    std::vector<platform::FileDialogRequest> requests;

private:
    fs::path previousFolder_;
    std::string previousPath_;
};

TEST_F(FlashToolTest, SavingTheBiosPassesTheNameAndCopiesTheToolsFileToTheChosenPath) {
    InstallTool();
    fs::create_directory(folder.File("My Files"));
    chosen = folder.File("My Files/card.rom");
    CBiosDlg page;
    page.OnSaveBiosToFile();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(requests[0].proposedName, "NvBIOS.rom");
    EXPECT_EQ(ToolRuns(), (std::vector<std::vector<std::string>>{{"-b", "card.rom"}}));
    EXPECT_EQ(folder.Read("My Files/card.rom"), "BIOS image");
    EXPECT_EQ(folder.Read("card.rom"), "BIOS image");  // the tool's own copy stays
    EXPECT_TRUE(page.isEnabled());
}

TEST_F(FlashToolTest, WritingAFileWhosePathHoldsBlanksAndShellCharactersPassesItAsOneArgument) {
    InstallTool();
    const std::string path = folder.File("dir with blanks; touch pwned/my bios $(id).rom");
    chosen = path;
    CBiosDlg page;
    page.OnSaveFileToBios();
    EXPECT_EQ(requests.at(0).kind, platform::FileDialogKind::Open);
    EXPECT_EQ(ToolRuns(), (std::vector<std::vector<std::string>>{{"-4", "-5", "-6", path}}));
    EXPECT_FALSE(fs::exists(folder.File("pwned")));
}

// While the tool runs the page is disabled, and the program's other timers keep running.
TEST_F(FlashToolTest, PageIsDisabledWhileTheToolRunsAndTheProgramKeepsHandlingEvents) {
    InstallTool();
    folder.Write("nvflash-hold", "");
    chosen = folder.File("out.rom");
    CBiosDlg page;
    int ticks = 0;
    bool disabledWhileRunning = false;
    QTimer otherWindow;
    QObject::connect(&otherWindow, &QTimer::timeout, [&] {
        if (++ticks < 3 || !flashtool::IsFlashToolRunning()) return;
        disabledWhileRunning = !page.isEnabled();
        fs::remove(folder.File("nvflash-hold"));
    });
    otherWindow.start(20);
    page.OnSaveBiosToFile();
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(page.isEnabled());
    EXPECT_FALSE(flashtool::IsFlashToolRunning());
    EXPECT_EQ(folder.Read("out.rom"), "BIOS image");
}

// The page waits for the tool it started even while the process list does not show it.
TEST_F(FlashToolTest, ToolThatTheProcessListDoesNotShowIsWaitedForAllTheSame) {
    InstallTool();
    folder.Write("nvflash-hold", "");
    platform::SetProcessListSource([] { return std::optional(std::vector<std::string>{"Zentrovia"}); });
    chosen = folder.File("out.rom");
    CBiosDlg page;
    int ticks = 0;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (++ticks == 3) fs::remove(folder.File("nvflash-hold"));
    });
    release.start(20);
    page.OnSaveBiosToFile();
    EXPECT_GE(ticks, 3) << "the page returned before the tool ended";
    EXPECT_EQ(folder.Read("out.rom"), "BIOS image");
}

TEST_F(FlashToolTest, ToolOnTheSearchPathIsFoundWhenTheInstallationFolderHasNone) {
    InstallTool("empty-bin/nvflash");
    chosen = folder.File("from-path.rom");
    CBiosDlg page;
    page.OnSaveFileToBios();
    EXPECT_EQ(ToolRuns(),
              (std::vector<std::vector<std::string>>{{"-4", "-5", "-6", folder.File("from-path.rom")}}));
}

TEST_F(FlashToolTest, MissingToolReturnsAtOnceAndCopiesNothing) {
    folder.Write("card.rom", "stale");
    chosen = folder.File("saved.rom");
    CBiosDlg page;
    page.OnSaveBiosToFile();
    page.OnSaveFileToBios();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_FALSE(fs::exists(folder.File("saved.rom")));
    EXPECT_TRUE(page.isEnabled());
}

TEST_F(FlashToolTest, CancelledDialogStartsNothing) {
    InstallTool();
    CBiosDlg page;
    page.OnSaveBiosToFile();
    page.OnSaveFileToBios();
    EXPECT_FALSE(fs::exists(folder.File("nvflash-arguments")));
}

TEST_F(FlashToolTest, OnlyAProcessNamedExactlyNvflashCounts) {
    struct Case {
        std::vector<std::string> names;
        bool running;
    };
    for (const Case& c : {Case{{"bash", "nvflash"}, true},
                          Case{{"NVFLASH", "nvflash.exe", "nvflash64"}, false}, Case{{}, false}}) {
        platform::SetProcessListSource([&] { return std::optional(c.names); });
        EXPECT_EQ(flashtool::IsFlashToolRunning(), c.running) << c.names.size();
    }
    platform::SetProcessListSource([] { return std::optional<std::vector<std::string>>(); });
    EXPECT_FALSE(flashtool::IsFlashToolRunning());
}

}  // namespace
