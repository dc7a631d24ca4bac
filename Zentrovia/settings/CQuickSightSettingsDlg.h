#pragma once

#include <optional>

#include "Zentrovia/settings/SettingsPage.h"

class QButtonGroup;

// The Quick Sight page: which reading each of the main window's two readouts shows, as two radio groups.
class CQuickSightSettingsDlg : public SettingsPage {
public:
    static constexpr int kItemCount = 6;
    // The radio of each QuickSightItem, in item order. The right group's ids do not follow its screen order.
    static constexpr int kLeftRadios[kItemCount] = {1059, 1060, 1061, 1062, 1063, 1064};
    static constexpr int kRightRadios[kItemCount] = {1071, 1076, 1072, 1073, 1074, 1075};

    explicit CQuickSightSettingsDlg(QWidget* parent = nullptr);

    // False when the settings file cannot be read; nothing is reported.
    bool LoadQuickSightPage();

    // The QuickSightItem of the ticked radio; nothing while none is ticked.
    std::optional<int> LeftChoice() const;
    std::optional<int> RightChoice() const;

    // A group without a ticked radio writes nothing and changes nothing.
    bool WriteSettings(SettingsAccess& settings) override;
    void ApplyToRunningWindows(CZentroviaDlg& mainWindow) override;

private:
    QButtonGroup* MakeGroup(const int (&radios)[kItemCount]);

    QButtonGroup* left_;
    QButtonGroup* right_;
};
