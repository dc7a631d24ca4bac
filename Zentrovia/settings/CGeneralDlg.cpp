#include "Zentrovia/settings/CGeneralDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "Zentrovia/mainwindow/MainWindowSettings.h"
#include "core/SettingValues.h"
#include "core/SettingsAccess.h"
#include "platform/ProgramFolder.h"
#include "platform/StartAtLogon.h"

using mainsettings::kStartMinimisedPath;

namespace {

constexpr const char* kSchedulePath = "/Zentrovia/GeneralDlg/UpadteCheck";

// The schedule list's lines, at the indices the stored schedule names.
constexpr const char* kScheduleTexts[] = {"never", "on startup", "on startup daily", "on startup weekly",
                                          "on startup monthly"};
constexpr int kPreliminarySchedule = 3;

constexpr PageControl kLayout[] = {
    {1005, PageControlKind::SectionTitle, "General properties", 3, 7, 229, 14},
    {CGeneralDlg::kStartAtLogonBox, PageControlKind::CheckBox, "Start with Windows", 3, 31, 96, 10},
    {CGeneralDlg::kStartMinimisedBox, PageControlKind::CheckBox, "Start minimized", 3, 49, 64, 10},
    {1006, PageControlKind::SectionTitle, "Update checking properties", 3, 71, 229, 14},
    {0, PageControlKind::Label, "Check for available product", 3, 98, 88, 8},
    // A drop-down list's height includes its opened list; the closed box is as high as its font needs.
    {CGeneralDlg::kScheduleList, PageControlKind::DropDownList, "", 137, 98, 95, 12},
    {0, PageControlKind::Label, "Recent updates", 3, 120, 173, 8},
    {CGeneralDlg::kCheckNowButton, PageControlKind::PushButton, "Check now", 182, 117, 50, 14},
};

}  // namespace

CGeneralDlg::CGeneralDlg(std::function<void(QWidget& page)> checkForUpdateNow, QWidget* parent)
    : SettingsPage(parent), checkForUpdateNow_(std::move(checkForUpdateNow)) {
    CreateControls(kLayout);
    auto* schedule = Control<QComboBox>(kScheduleList);
    for (const char* text : kScheduleTexts) schedule->addItem(QString::fromLatin1(text));
    schedule->setCurrentIndex(kPreliminarySchedule);
    connect(Control<QPushButton>(kCheckNowButton), &QPushButton::clicked, this, &CGeneralDlg::OnCheckNow);

    // Ticked only when the entry starts exactly this executable: after the folder moved it shows clear.
    const auto program = platform::StartAtLogonProgram();
    Control<QCheckBox>(kStartAtLogonBox)->setChecked(program && *program == platform::ExecutablePath());
    LoadGeneralPage();
}

bool CGeneralDlg::LoadGeneralPage() {
    SettingsAccess settings;
    std::string startMinimised;
    if (!settings.OpenSettings() || !settings.ReadSettingText(kStartMinimisedPath, startMinimised))
        return false;
    Control<QCheckBox>(kStartMinimisedBox)->setChecked(FlagSetting(startMinimised));
    int schedule = 0;
    if (!settings.ReadSettingDecimal(kSchedulePath, schedule)) return false;
    // A stored schedule outside the list leaves it without a selection.
    auto* list = Control<QComboBox>(kScheduleList);
    list->setCurrentIndex(schedule >= 0 && schedule < list->count() ? schedule : -1);
    return true;
}

void CGeneralDlg::OnCheckNow() {
    if (checkForUpdateNow_) checkForUpdateNow_(*this);
}

bool CGeneralDlg::WriteSettings(SettingsAccess& settings) {
    return settings.WriteSettingText(
               kStartMinimisedPath,
               std::string(FlagText(Control<QCheckBox>(kStartMinimisedBox)->isChecked()))) &&
           settings.WriteSettingText(kSchedulePath,
                                     DecimalText(Control<QComboBox>(kScheduleList)->currentIndex()));
}

void CGeneralDlg::ApplyStartAtLogon() const {
    if (Control<QCheckBox>(kStartAtLogonBox)->isChecked()) {
        platform::WriteStartAtLogon(platform::ExecutablePath());
    } else {
        platform::RemoveStartAtLogon();
    }
}
