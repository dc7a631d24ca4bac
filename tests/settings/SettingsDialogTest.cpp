#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdlib>

#include "Zentrovia/settings/CGeneralDlg.h"
#include "Zentrovia/settings/CHotKeyEdit.h"
#include "Zentrovia/settings/CQuickSightSettingsDlg.h"
#include "Zentrovia/settings/CSetDlg.h"
#include "Zentrovia/settings/CUIDlg.h"
#include "Zentrovia/settings/FolderEdit.h"
#include "platform/FileDialog.h"
#include "platform/ProgramFolder.h"
#include "platform/StartAtLogon.h"
#include "tests/settings/SettingsDialogSupport.h"

namespace {

struct Row {
    std::string path;
    std::string attribute;  // empty: the element's text
    std::string text;
};

// `original` with exactly `rows` written, saved the way the program saves.
std::string WithRows(const std::string& original, const std::vector<Row>& rows) {
    SettingsTestFolder expected;
    expected.Write("expected.xml", original);
    SettingsAccess settings;
    EXPECT_TRUE(settings.OpenSettings(expected.File("expected.xml")));
    for (const Row& row : rows) {
        EXPECT_TRUE(row.attribute.empty() ? settings.WriteSettingText(row.path, row.text)
                                          : settings.WriteSettingAttribute(row.path, row.attribute, row.text))
            << row.path;
    }
    EXPECT_TRUE(settings.SaveSettings());
    return expected.Read("expected.xml");
}

class SettingsDialogTest : public ::testing::Test {
protected:
    CGeneralDlg& General(CSetDlg& dialog) {
        return *static_cast<CGeneralDlg*>(dialog.Page(CSetDlg::kGeneralTab));
    }
    CQuickSightSettingsDlg& QuickSight(CSetDlg& dialog) {
        return *static_cast<CQuickSightSettingsDlg*>(dialog.Page(CSetDlg::kQuickSightTab));
    }
    CUIDlg& Ui(CSetDlg& dialog) { return *static_cast<CUIDlg*>(dialog.Page(CSetDlg::kUiTab)); }

    // A change on every page that OK writes.
    void ChangeEveryPage(CSetDlg& dialog) {
        General(dialog).Control<QCheckBox>(CGeneralDlg::kStartAtLogonBox)->setChecked(true);
        General(dialog).Control<QCheckBox>(CGeneralDlg::kStartMinimisedBox)->setChecked(true);
        General(dialog).Control<QComboBox>(CGeneralDlg::kScheduleList)->setCurrentIndex(1);
        QuickSight(dialog).Control<QRadioButton>(1061)->setChecked(true);  // left: fan speed
        QuickSight(dialog).Control<QRadioButton>(1076)->setChecked(true);  // right: memory clock
        Ui(dialog).Control<FolderEdit>(CUIDlg::kFolderEdit)->setText("/no such/folder");
        Ui(dialog).Control<CHotKeyEdit>(CUIDlg::kHotKeyControl)->SetHotKey('A' | (4 << 8));  // Alt+A
    }

    SettingsDialogWorld world;
};

TEST_F(SettingsDialogTest, TabsStandInTheirOrder) {
    CSetDlg dialog(*world.mainWindow);
    EXPECT_EQ(dialog.windowTitle(), "Seting Properties");
    QStringList captions;
    for (int i = 0; i < dialog.tabControl()->count(); ++i) captions << dialog.tabControl()->tabText(i);
    EXPECT_EQ(captions,
              QStringList({"General", "Fan", "BIOS", "Monitoring", "Quick Sight Settings", "UI", "About"}));
    EXPECT_EQ(dialog.tabControl()->currentWidget(), dialog.Page(CSetDlg::kGeneralTab));
}

TEST_F(SettingsDialogTest, OkWritesExactlyThePagesRowsAndUpdatesTheMainWindow) {
    const std::string original = world.Settings();
    const auto namesBefore = world.FolderNames();
    CSetDlg dialog(*world.mainWindow);
    ChangeEveryPage(dialog);
    dialog.OnSettingsOk();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(world.Settings(),
              WithRows(original, {{"/Zentrovia/GeneralDlg/StartMinized", "", "1"},
                                  {"/Zentrovia/GeneralDlg/UpadteCheck", "", "1"},
                                  {"/Zentrovia/QuickSightSettingsDlg/Left", "", "2"},
                                  {"/Zentrovia/QuickSightSettingsDlg/Right", "", "1"},
                                  {"/Zentrovia/UIDlg/SaveToFilePath", "", "/no such/folder"},
                                  {"/Zentrovia/UIDlg/HotKey", "VirtualKeyCode", "65"},
                                  {"/Zentrovia/UIDlg/HotKey", "Modifiers", "4"}}));
    EXPECT_EQ(world.FolderNames(), namesBefore);  // the atomic save left no temporary file
    EXPECT_EQ(world.mainWindow->quickSightLeft, 2);
    EXPECT_EQ(world.mainWindow->quickSightRight, 1);
    EXPECT_EQ(world.mainWindow->screenshotKey.folder, "/no such/folder");
}

TEST_F(SettingsDialogTest, CancelChangesNeitherFileNorWindowsNorStartAtLogonEntry) {
    std::filesystem::create_directories(world.ConfigHome() + "/autostart");
    world.folder.Write("config/autostart/Zentrovia.desktop", "[Desktop Entry]\nExec=/elsewhere/Zentrovia\n");
    const std::string original = world.Settings();
    const auto namesBefore = world.FolderNames();
    world.mainWindow->screenshotKey.folder = "/before";
    world.mainWindow->quickSightLeft = 4;
    world.mainWindow->quickSightRight = 5;
    {
        CSetDlg dialog(*world.mainWindow);
        ChangeEveryPage(dialog);
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(world.Settings(), original);
    EXPECT_EQ(world.FolderNames(), namesBefore);
    EXPECT_EQ(world.folder.Read("config/autostart/Zentrovia.desktop"),
              "[Desktop Entry]\nExec=/elsewhere/Zentrovia\n");
    EXPECT_EQ(world.mainWindow->quickSightLeft, 4);
    EXPECT_EQ(world.mainWindow->quickSightRight, 5);
    EXPECT_EQ(world.mainWindow->screenshotKey.folder, "/before");
}

// Stored values outside the lists show no choice, and OK then keeps them (the schedule list's "none" is -1).
TEST_F(SettingsDialogTest, PagesShowStoredValuesAndOkKeepsThoseWithoutAChoice) {
    world.SetSetting("/Zentrovia/QuickSightSettingsDlg/Left", "7");
    world.SetSetting("/Zentrovia/QuickSightSettingsDlg/Right", "1");
    world.SetSetting("/Zentrovia/GeneralDlg/UpadteCheck", "7");
    world.SetSetting("/Zentrovia/GeneralDlg/StartMinized", "yes");
    const std::string original = world.Settings();

    CSetDlg dialog(*world.mainWindow);
    EXPECT_FALSE(QuickSight(dialog).LeftChoice());
    EXPECT_TRUE(
        QuickSight(dialog).Control<QRadioButton>(1076)->isChecked());  // "Memory clock", second on screen
    EXPECT_EQ(QuickSight(dialog).RightChoice(), 1);
    EXPECT_EQ(General(dialog).Control<QComboBox>(CGeneralDlg::kScheduleList)->currentIndex(), -1);
    EXPECT_TRUE(General(dialog).Control<QCheckBox>(CGeneralDlg::kStartMinimisedBox)->isChecked());
    EXPECT_EQ(Ui(dialog).Control<CHotKeyEdit>(CUIDlg::kHotKeyControl)->text(), "Ctrl+Shift+S");
    EXPECT_EQ(Ui(dialog).Control<FolderEdit>(CUIDlg::kFolderEdit)->text(), ".");

    dialog.OnSettingsOk();
    EXPECT_EQ(world.Settings(), WithRows(original, {{"/Zentrovia/GeneralDlg/StartMinized", "", "1"},
                                                    {"/Zentrovia/GeneralDlg/UpadteCheck", "", "-1"}}));
    EXPECT_EQ(world.mainWindow->quickSightLeft, 0);
    EXPECT_EQ(world.mainWindow->quickSightRight, 1);
}

TEST_F(SettingsDialogTest, UnreadableSettingsFileIsNotWrittenAndWindowsKeepTheirValues) {
    std::filesystem::remove(world.folder.File(SettingsAccess::kSettingsFile));
    CSetDlg dialog(*world.mainWindow);
    ChangeEveryPage(dialog);
    dialog.OnSettingsOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(std::filesystem::exists(world.folder.File(SettingsAccess::kSettingsFile)));
    EXPECT_EQ(world.mainWindow->quickSightLeft, 0);
    EXPECT_EQ(world.mainWindow->screenshotKey.folder, "");
}

TEST_F(SettingsDialogTest, StartAtLogonEntryFollowsTheBox) {
    {
        CSetDlg dialog(*world.mainWindow);
        EXPECT_FALSE(General(dialog).Control<QCheckBox>(CGeneralDlg::kStartAtLogonBox)->isChecked());
        General(dialog).Control<QCheckBox>(CGeneralDlg::kStartAtLogonBox)->setChecked(true);
        dialog.OnSettingsOk();
    }
    ASSERT_TRUE(std::filesystem::exists(world.AutostartEntry()));
    EXPECT_EQ(platform::StartAtLogonProgram(), platform::ExecutablePath());
    EXPECT_EQ(std::system(("desktop-file-validate '" + world.AutostartEntry() + "'").c_str()), 0);
    {
        CSetDlg dialog(*world.mainWindow);
        EXPECT_TRUE(General(dialog).Control<QCheckBox>(CGeneralDlg::kStartAtLogonBox)->isChecked());
        General(dialog).Control<QCheckBox>(CGeneralDlg::kStartAtLogonBox)->setChecked(false);
        dialog.OnSettingsOk();
    }
    EXPECT_FALSE(std::filesystem::exists(world.AutostartEntry()));
}

TEST_F(SettingsDialogTest, UiPageBrowsesForTheFolderAndShowsTheStoredKeyCutToBytes) {
    {
        SettingsAccess settings;
        ASSERT_TRUE(settings.OpenSettings() &&
                    settings.WriteSettingAttribute("/Zentrovia/UIDlg/HotKey", "VirtualKeyCode", "339") &&
                    settings.WriteSettingAttribute("/Zentrovia/UIDlg/HotKey", "Modifiers", "258") &&
                    settings.SaveSettings());
    }
    std::vector<platform::FileDialogRequest> requests;
    platform::SetFileDialogHandler([&](const platform::FileDialogRequest& request) {
        requests.push_back(request);
        return std::optional<std::string>("/picked folder");
    });
    CSetDlg dialog(*world.mainWindow);
    EXPECT_EQ(Ui(dialog).Control<CHotKeyEdit>(CUIDlg::kHotKeyControl)->text(), "Ctrl+S");  // 0x153, 0x102
    Ui(dialog).Control<FolderEdit>(CUIDlg::kFolderEdit)->Browse();
    platform::SetFileDialogHandler({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, platform::FileDialogKind::Folder);
    EXPECT_EQ(requests[0].proposedName, ".");
    EXPECT_EQ(Ui(dialog).Control<FolderEdit>(CUIDlg::kFolderEdit)->text(), "/picked folder");
}

TEST_F(SettingsDialogTest, CheckNowRunsTheUpdateCheckOwnedByTheGeneralPage) {
    std::vector<QWidget*> owners;
    SettingsDialogServices services;
    services.checkForUpdateNow = [&](QWidget& page) { owners.push_back(&page); };
    CSetDlg dialog(*world.mainWindow, services);
    General(dialog).Control<QPushButton>(CGeneralDlg::kCheckNowButton)->click();
    EXPECT_EQ(owners, std::vector<QWidget*>{dialog.Page(CSetDlg::kGeneralTab)});
}

// An entry starting another path (the program folder moved) shows the box clear.
TEST_F(SettingsDialogTest, EntryOfAnotherPathShowsTheBoxClear) {
    ASSERT_TRUE(platform::WriteStartAtLogon(platform::ExecutablePath() + "-moved"));
    CSetDlg dialog(*world.mainWindow);
    EXPECT_FALSE(General(dialog).Control<QCheckBox>(CGeneralDlg::kStartAtLogonBox)->isChecked());
}

}  // namespace
