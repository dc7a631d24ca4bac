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

// The tool writes into a fresh folder of the program's own, under the chosen file's name; only that file is
// copied to the chosen path, and the folder goes again. Nothing lands in the installation folder.
TEST_F(FlashToolTest, SavingTheBiosLetsTheToolWriteAFreshFileAndCopiesItToTheChosenPath) {
    InstallTool();
    fs::create_directory(folder.File("My Files"));
    chosen = folder.File("My Files/card.rom");
    CBiosDlg page;
    page.OnSaveBiosToFile();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(requests[0].proposedName, "NvBIOS.rom");
    const auto runs = ToolRuns();
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][0], "-b");
    const fs::path output = runs[0][1];
    EXPECT_TRUE(output.is_absolute());
    EXPECT_EQ(output.filename(), "card.rom");
    EXPECT_NE(output.parent_path(), folder.Path());
    EXPECT_FALSE(fs::exists(output.parent_path()));
    EXPECT_EQ(folder.Read("My Files/card.rom"), "BIOS image");
    EXPECT_FALSE(fs::exists(folder.File("card.rom")));
    EXPECT_TRUE(page.isEnabled());
}

// A tool that failed or wrote nothing leaves the chosen file as it was, even with a file of that name left
// in the installation folder by an earlier run.
TEST_F(FlashToolTest, NothingIsCopiedUnlessTheToolEndedWithSuccessAndWroteItsFile) {
    InstallTool();
    folder.Write("card.rom", "stale");
    fs::create_directory(folder.File("saved"));
    for (const char* outcome : {"nvflash-fails", "nvflash-writes-nothing"}) {
        folder.Write(outcome, "");
        folder.Write("saved/card.rom", "earlier image");
        chosen = folder.File("saved/card.rom");
        CBiosDlg page;
        page.OnSaveBiosToFile();
        EXPECT_EQ(folder.Read("saved/card.rom"), "earlier image") << outcome;
        EXPECT_TRUE(page.isEnabled());
        fs::remove(folder.File(outcome));
    }
    EXPECT_EQ(ToolRuns().size(), 2u);
}

// The installation's own files and the user's settings are never a BIOS target: the tool is not started
// and the file stays as it was. Other names in the installation folder, a leading "-" included, are fine.
TEST_F(FlashToolTest, TheProgramsOwnFilesAreRefusedAsTargets) {
    InstallTool("empty-bin/nvflash");  // the installation folder's "nvflash" is one of the targets
    fs::create_directory(folder.File("ImageRes"));
    fs::create_directory(folder.File("elsewhere"));
    for (const char* name : {"Zentrovia.xml", "Zentrovia", "ZentroviaGuardian", "ImageRes/main_back.png",
                             "libzentrovia-simgpu.so", "simgpu.state", "nvflash"}) {
        folder.Write(name, "own file");
        fs::create_symlink(folder.File(name), folder.File("elsewhere/link.rom"));
        for (const std::string& target : {folder.File(name), folder.File("elsewhere/link.rom"),
                                          folder.File("elsewhere/../" + std::string(name))}) {
            chosen = target;
            CBiosDlg page;
            page.OnSaveBiosToFile();
            EXPECT_EQ(folder.Read(name), "own file") << target;
            EXPECT_TRUE(ToolRuns().empty()) << target;
        }
        fs::remove(folder.File("elsewhere/link.rom"));
    }
    for (const char* name : {"NvBIOS.rom", "-rf.rom", "My Zentrovia.rom"}) {
        chosen = folder.File(name);
        CBiosDlg page;
        page.OnSaveBiosToFile();
        EXPECT_EQ(folder.Read(name), "BIOS image") << name;
    }
}

// A relative name that starts with "-" reaches the tool as a file, never as a switch.
TEST_F(FlashToolTest, FileNamesNeverReadAsSwitches) {
    EXPECT_EQ(flashtool::WriteBiosArguments("-rf.rom"),
              (std::vector<std::string>{"-4", "-5", "-6", "./-rf.rom"}));
    EXPECT_EQ(flashtool::SaveBiosArguments("--help"), (std::vector<std::string>{"-b", "./--help"}));
    EXPECT_EQ(flashtool::SaveBiosArguments("/tmp/-b.rom"), (std::vector<std::string>{"-b", "/tmp/-b.rom"}));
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
