#include "Zentrovia/settings/CQuickSightSettingsDlg.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/MainWindowSettings.h"
#include "core/SettingValues.h"
#include "core/SettingsAccess.h"

using mainsettings::kQuickSightLeftPath;
using mainsettings::kQuickSightRightPath;

namespace {

constexpr PageControl kLayout[] = {
    {1008, PageControlKind::SectionTitle, "Left sight: ", 3, 7, 229, 14},
    {1059, PageControlKind::RadioButton, "GPU clock", 5, 23, 47, 10},
    {1060, PageControlKind::RadioButton, "Memory clock", 5, 36, 59, 10},
    {1061, PageControlKind::RadioButton, "Fan speed", 5, 49, 49, 10},
    {1062, PageControlKind::RadioButton, "GPU load", 5, 62, 45, 10},
    {1063, PageControlKind::RadioButton, "TDP(%)", 5, 75, 41, 10},
    {1064, PageControlKind::RadioButton, "GPU Voltage", 5, 88, 55, 10},
    {0, PageControlKind::Label, "", 224, 283, 8, 8},
    {1009, PageControlKind::SectionTitle, "Right sight: ", 2, 104, 227, 14},
    {1071, PageControlKind::RadioButton, "GPU clock", 5, 122, 47, 10},
    {1072, PageControlKind::RadioButton, "Fan speed", 5, 146, 49, 10},
    {1073, PageControlKind::RadioButton, "GPU load", 5, 158, 45, 10},
    {1074, PageControlKind::RadioButton, "TDP(%)", 5, 170, 41, 10},
    {1075, PageControlKind::RadioButton, "GPU Voltage", 5, 182, 55, 10},
    {1076, PageControlKind::RadioButton, "Memory clock", 5, 134, 59, 10},
};

std::optional<int> CheckedItem(const QButtonGroup& group) {
    const int item = group.checkedId();
    if (item < 0) return std::nullopt;
    return item;
}

void Tick(QButtonGroup& group, int item) {
    if (QAbstractButton* radio = group.button(item)) radio->setChecked(true);
}

bool WriteChoice(SettingsAccess& settings, const char* path, std::optional<int> item) {
    return !item || settings.WriteSettingText(path, DecimalText(*item));
}

}  // namespace

CQuickSightSettingsDlg::CQuickSightSettingsDlg(QWidget* parent) : SettingsPage(parent) {
    CreateControls(kLayout);
    left_ = MakeGroup(kLeftRadios);
    right_ = MakeGroup(kRightRadios);
    LoadQuickSightPage();
}

// The group's button ids are the items, so the ticked button names its item.
QButtonGroup* CQuickSightSettingsDlg::MakeGroup(const int (&radios)[kItemCount]) {
    auto* group = new QButtonGroup(this);
    for (int item = 0; item < kItemCount; ++item) group->addButton(Control<QRadioButton>(radios[item]), item);
    return group;
}

bool CQuickSightSettingsDlg::LoadQuickSightPage() {
    SettingsAccess settings;
    int left = 0;
    int right = 0;
    if (!settings.OpenSettings() || !settings.ReadSettingDecimal(kQuickSightLeftPath, left)) return false;
    Tick(*left_, left);
    if (!settings.ReadSettingDecimal(kQuickSightRightPath, right)) return false;
    Tick(*right_, right);
    return true;
}

std::optional<int> CQuickSightSettingsDlg::LeftChoice() const { return CheckedItem(*left_); }
std::optional<int> CQuickSightSettingsDlg::RightChoice() const { return CheckedItem(*right_); }

bool CQuickSightSettingsDlg::WriteSettings(SettingsAccess& settings) {
    return WriteChoice(settings, kQuickSightLeftPath, LeftChoice()) &&
           WriteChoice(settings, kQuickSightRightPath, RightChoice());
}

void CQuickSightSettingsDlg::ApplyToRunningWindows(CZentroviaDlg& mainWindow) {
    const auto left = LeftChoice();
    const auto right = RightChoice();
    if (!left && !right) return;
    mainWindow.quickSightLeft = left.value_or(mainWindow.quickSightLeft);
    mainWindow.quickSightRight = right.value_or(mainWindow.quickSightRight);
    // Ranges first, then the values within them.
    mainWindow.UpdateQuickSight(false);
    mainWindow.UpdateQuickSight(true);
}
