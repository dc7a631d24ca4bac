#include "Zentrovia/settings/CUIDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/MainWindowSettings.h"
#include "Zentrovia/settings/CHotKeyEdit.h"
#include "Zentrovia/settings/FolderEdit.h"
#include "core/SettingValues.h"
#include "core/SettingsAccess.h"

using mainsettings::kHotKeyPath;
using mainsettings::kScreenshotFolderPath;

namespace {

constexpr const char* kKeyCodeAttribute = "VirtualKeyCode";
constexpr const char* kModifiersAttribute = "Modifiers";
constexpr const char* kPreviewImage = "ImageRes/Browse1.png";
constexpr QPoint kPreviewPosition(5, 153);  // pixels of the page
constexpr const char* kOnlySkin = "Interface 1";

constexpr PageControl kLayout[] = {
    {1008, PageControlKind::SectionTitle, "UI screenshot", 3, 7, 229, 14},
    {0, PageControlKind::Label, "Save to", 4, 28, 26, 8},
    {CUIDlg::kFolderEdit, PageControlKind::FolderEdit, "", 43, 27, 189, 12},
    {0, PageControlKind::Label, "Hotkeys", 4, 44, 27, 8},
    {CUIDlg::kHotKeyControl, PageControlKind::HotKey, "", 43, 41, 80, 14},
    {CUIDlg::kKeyRegistration, PageControlKind::Label, "", 127, 41, 105, 14},
    {1009, PageControlKind::SectionTitle, "User interface skinning properties", 2, 57, 229, 14},
    {CUIDlg::kSkinList, PageControlKind::DropDownList, "", 2, 77, 230, 12},
};

constexpr int kByte = 0xFF;

}  // namespace

CUIDlg::CUIDlg(ScreenshotKey& screenshotKey, QWidget* parent)
    : SettingsPage(parent), screenshotKey_(screenshotKey), preview_(QString::fromLatin1(kPreviewImage)) {
    CreateControls(kLayout);
    Control<QComboBox>(kSkinList)->addItem(QString::fromLatin1(kOnlySkin));
    // The trigger text comes from the desktop: shown as it is, never as rich text.
    Control<QLabel>(kKeyRegistration)->setTextFormat(Qt::PlainText);
    Control<QLabel>(kKeyRegistration)->setWordWrap(true);
    LoadUiPage();
    // The desktop may answer, or the user change the trigger in its settings, while the page is open.
    ShowKeyRegistration();
    screenshotKey_.registrationChanged = [this] { ShowKeyRegistration(); };
}

CUIDlg::~CUIDlg() { screenshotKey_.registrationChanged = nullptr; }

void CUIDlg::ShowKeyRegistration() {
    Control<QLabel>(kKeyRegistration)
        ->setText(QString::fromStdString(DescribeRegistration(screenshotKey_.CurrentRegistration())));
}

bool CUIDlg::LoadUiPage() {
    SettingsAccess settings;
    std::string folder;
    if (!settings.OpenSettings() || !settings.ReadSettingText(kScreenshotFolderPath, folder)) return false;
    Control<FolderEdit>(kFolderEdit)->setText(QString::fromStdString(folder));
    int keyCode = 0;
    int modifiers = 0;
    if (!settings.ReadSettingDecimalAttribute(kHotKeyPath, kKeyCodeAttribute, keyCode) ||
        !settings.ReadSettingDecimalAttribute(kHotKeyPath, kModifiersAttribute, modifiers)) {
        return false;
    }
    Control<CHotKeyEdit>(kHotKeyControl)->SetHotKey((keyCode & kByte) | ((modifiers & kByte) << 8));
    return true;
}

bool CUIDlg::WriteSettings(SettingsAccess& settings) {
    const auto* hotKey = Control<CHotKeyEdit>(kHotKeyControl);
    return settings.WriteSettingText(kScreenshotFolderPath,
                                     Control<FolderEdit>(kFolderEdit)->text().toStdString()) &&
           settings.WriteSettingAttribute(kHotKeyPath, kKeyCodeAttribute,
                                          DecimalText(hotKey->virtualKeyCode())) &&
           settings.WriteSettingAttribute(kHotKeyPath, kModifiersAttribute, DecimalText(hotKey->modifiers()));
}

void CUIDlg::ApplyToRunningWindows(CZentroviaDlg& mainWindow) {
    mainWindow.screenshotKey.folder = Control<FolderEdit>(kFolderEdit)->text().toStdString();
    const auto* hotKey = Control<CHotKeyEdit>(kHotKeyControl);
    if (hotKey->virtualKeyCode() != 0 || hotKey->modifiers() != 0) {
        mainWindow.RegisterHotKey(hotKey->virtualKeyCode(), hotKey->modifiers());
    } else {
        mainWindow.UnregisterHotKey();
    }
}

void CUIDlg::paintEvent(QPaintEvent* event) {
    SettingsPage::paintEvent(event);
    if (preview_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(kPreviewPosition, preview_);
}
