#pragma once

#include <QWidget>
#include <string>

#include "Zentrovia/settings/SettingsPage.h"
#include "core/SettingsAccess.h"

class CStaticFanCtl;
class CZentroviaDlg;
class FanController;
class QCheckBox;
class QLabel;
class QLineEdit;
class UpDownControl;

// The settings dialog's "Fan" page: curve fan control on or off, the curve editor, automatic start of the
// curve control and the controller's period. The page loads the settings file when it is built and sets the
// controller's autoEnableFan from it; everything else reaches the file and the running windows only through
// the dialog's OK (WriteSettings, then ApplyToRunningWindows, then the controller's ApplyFanControl).
class CFanDlg : public SettingsPage {
public:
    enum ControlId {
        kHeading = 1008,
        kEnableBox = 1012,
        kAutoEnableBox = 1013,
        kPeriodUpDown = 1018,
        kPeriodEdit = 1019,
        kPeriodLabel = 1022,
        kCurveEditor = 1025,
    };
    static constexpr int kMinPeriod = 100;
    static constexpr int kMaxPeriod = 60000;
    static constexpr int kPeriodStep = 100;

    explicit CFanDlg(FanController& fanControl, std::string settingsFile = SettingsAccess::kSettingsFile,
                     QWidget* parent = nullptr);

    // False when the settings file failed at some key: the controls read before it keep their values, the
    // others what they had.
    bool LoadFanPage();
    // The curve, its rule, the period as typed and the auto-enable flag; false once a write failed.
    bool WriteSettings(SettingsAccess& settings) override;
    // The controller's state from the enable box, its auto-enable flag, and the clock window's fan mode.
    // The caller then runs ApplyFanControl.
    void ApplyToRunningWindows(CZentroviaDlg& mainWindow) override;

    QCheckBox& enableBox() const { return *enableBox_; }
    QCheckBox& autoEnableBox() const { return *autoEnableBox_; }
    QLineEdit& periodEdit() const { return *periodEdit_; }
    UpDownControl& periodUpDown() const { return *periodUpDown_; }
    CStaticFanCtl& curveEditor() const { return *curveEditor_; }
    QLabel& periodLabel() const { return *periodLabel_; }

private:
    void CreateControls();
    void ShowDependentControls(bool on);
    void OnEnableBoxClicked();

    FanController& fanControl_;
    std::string settingsFile_;
    QCheckBox* enableBox_ = nullptr;
    QCheckBox* autoEnableBox_ = nullptr;
    QLineEdit* periodEdit_ = nullptr;
    UpDownControl* periodUpDown_ = nullptr;
    CStaticFanCtl* curveEditor_ = nullptr;
    QLabel* periodLabel_ = nullptr;
};
