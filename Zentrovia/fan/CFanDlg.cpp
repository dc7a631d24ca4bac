#include "Zentrovia/fan/CFanDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "Zentrovia/controls/CStaticEx.h"
#include "Zentrovia/fan/CStaticFanCtl.h"
#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/FanCurveSettings.h"
#include "Zentrovia/fan/UpDownControl.h"
#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/mainwindow/MainWindowSettings.h"
#include "Zentrovia/overclock/ClockSettingsWindow.h"
#include "core/SettingValues.h"

namespace {

// Positions and sizes in dialog units.
constexpr QRect kHeadingRect(3, 7, 229, 14);
// Wider than the original layout's 120 units: the program's name in it is longer than the name it was made
// for.
constexpr QRect kEnableBoxRect(3, 27, 140, 10);
constexpr QRect kCurveEditorRect(3, 38, 230, 173);
constexpr QRect kAutoEnableBoxRect(3, 216, 212, 10);
constexpr QRect kPeriodLabelRect(3, 232, 130, 8);
constexpr QRect kPeriodEditRect(153, 229, 70, 13);
constexpr QRect kPeriodUpDownRect(222, 229, 11, 14);

constexpr int kInitialPeriod = 100;

}  // namespace

CFanDlg::CFanDlg(FanController& fanControl, std::string settingsFile, QWidget* parent)
    : SettingsPage(parent), fanControl_(fanControl), settingsFile_(std::move(settingsFile)) {
    CreateControls();
    LoadFanPage();
}

void CFanDlg::CreateControls() {
    Place(new CStaticEx(QStringLiteral("Fan control properties"), this), kHeadingRect);
    enableBox_ = new QCheckBox(QStringLiteral("Enable Zentrovia fan control system"), this);
    Place(enableBox_, kEnableBoxRect);
    curveEditor_ = new CStaticFanCtl(this);
    Place(curveEditor_, kCurveEditorRect);
    autoEnableBox_ =
        new QCheckBox(QStringLiteral("Auto Enable Zentrovia fan control system on Zentrovia startup"), this);
    Place(autoEnableBox_, kAutoEnableBoxRect);
    periodLabel_ = new QLabel(QStringLiteral("Fan speed update period(in milliseconds)"), this);
    Place(periodLabel_, kPeriodLabelRect);
    periodEdit_ = new QLineEdit(this);
    periodEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    Place(periodEdit_, kPeriodEditRect);
    periodUpDown_ = new UpDownControl(*periodEdit_, kMinPeriod, kMaxPeriod, kPeriodStep, this);
    Place(periodUpDown_, kPeriodUpDownRect);
    periodEdit_->setText(QString::number(kInitialPeriod));
    connect(enableBox_, &QCheckBox::clicked, this, &CFanDlg::OnEnableBoxClicked);
}

bool CFanDlg::LoadFanPage() {
    SettingsAccess settings;
    if (!settings.OpenSettings(settingsFile_)) return false;
    bool enabled = fanControl_.fanControlState == 1;
    if (fanControl_.fanControlState == -1) {
        std::string enableFan;
        if (!settings.ReadSettingText(kEnableFanPath, enableFan)) return false;
        enabled = FlagSetting(enableFan);
    }
    enableBox_->setChecked(enabled);
    ShowDependentControls(enabled);

    std::string autoSystem;
    if (!settings.ReadSettingText(kAutoEnableFanPath, autoSystem)) return false;
    fanControl_.autoEnableFan = FlagSetting(autoSystem);
    autoEnableBox_->setChecked(fanControl_.autoEnableFan);

    std::string period;
    if (!settings.ReadSettingText(kFanUpdateTimePath, period)) return false;
    periodEdit_->setText(QString::fromStdString(period));

    FanCurve curve;
    if (!ReadFanCurve(settings, curve)) return false;
    curveEditor_->SetCurve(curve);
    return true;
}

void CFanDlg::ShowDependentControls(bool on) {
    for (QWidget* control : {static_cast<QWidget*>(curveEditor_), static_cast<QWidget*>(periodLabel_),
                             static_cast<QWidget*>(autoEnableBox_), static_cast<QWidget*>(periodEdit_),
                             static_cast<QWidget*>(periodUpDown_)}) {
        control->setVisible(on);
    }
}

void CFanDlg::OnEnableBoxClicked() {
    const bool on = enableBox_->isChecked();
    ShowDependentControls(on);
    if (!on) autoEnableBox_->setChecked(false);
}

bool CFanDlg::WriteSettings(SettingsAccess& settings) {
    return WriteFanCurve(settings, curveEditor_->GetCurve()) &&
           settings.WriteSettingText(kFanUpdateTimePath, periodEdit_->text().toStdString()) &&
           settings.WriteSettingText(kAutoEnableFanPath, std::string(FlagText(autoEnableBox_->isChecked())));
}

void CFanDlg::ApplyToRunningWindows(CZentroviaDlg& mainWindow) {
    const bool on = enableBox_->isChecked();
    fanControl_.fanControlState = on ? 1 : 0;
    fanControl_.autoEnableFan = autoEnableBox_->isChecked();
    if (ClockSettingsWindow* clockWindow = mainWindow.ClockWindow()) clockWindow->ShowCurveControl(on);
}
