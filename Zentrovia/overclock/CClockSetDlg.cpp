#include "Zentrovia/overclock/CClockSetDlg.h"

#include "Zentrovia/controls/ScreenFit.h"
#include "Zentrovia/overclock/CVoltageSetDlg.h"
#include "Zentrovia/overclock/OverclockSliders.h"

using namespace platform;
using namespace clocklayout;

CClockSetDlg::CClockSetDlg(MessageWindow* owner, FanController& fan, const std::string& settingsFile)
    : ClockSettingsWindow("ImageRes/lockset_main.png", owner),
      owner_(owner),
      settings_(settingControls, fan, settingsFile) {
    setWindowTitle("Zentrovia Clock Settings");
    resize(kWidth, kHeight);
    for (int i = 0; i < kFirstSliderIndex; ++i) CreateAt(*Control(i), this, kControls[i]);
    for (int i = kFirstSliderIndex; i < kControlCount; ++i) {
        // The GPU clock slider's buttons load at once, the others' at their first paint.
        PlaceSlider(static_cast<CSuperSliders&>(*Control(i)), this, kControls[i], kSliderThumb,
                    i != kGpuClockSliderIndex);
    }
    for (int i = 0; i < kSliderCount; ++i) {
        static_cast<CSuperSliders*>(Control(kFirstSliderIndex + i))->captionLabel.captionText =
            kSliderCaptions[i];
    }
    SetCloseButton(kCloseButton);
    settings_.LoadCardState(true);
    if (owner_ != nullptr) PlaceBeside(owner_->ScreenRect());
}

CClockSetDlg::~CClockSetDlg() {
    // The voltage window goes first: its behaviour writes into this window's applied values.
    settings_.SetVoltageWindow(nullptr);
    delete voltageWindow_;
}

CControls* CClockSetDlg::Control(int index) {
    CControls* const inOrder[kControlCount] = {
        &closeButton,
        &applyButton,
        &defaultButton,
        &cancelButton,
        &settingControls.temperatureFlagOn,
        &settingControls.temperatureFlagOff,
        &settingControls.link,
        &voltageButton,
        &settingControls.profiles[0],
        &settingControls.profiles[1],
        &settingControls.profiles[2],
        &settingControls.save,
        &settingControls.saveSlots[0],
        &settingControls.saveSlots[1],
        &settingControls.saveSlots[2],
        &settingControls.FanModeButton(FanMode::Automatic),
        &settingControls.FanModeButton(FanMode::Manual),
        &settingControls.FanModeButton(FanMode::UserDefined),
        &settingControls.gpuClock,
        &settingControls.memoryClock,
        &settingControls.fan,
        &settingControls.powerTarget,
        &settingControls.temperatureTarget,
    };
    return inOrder[index];
}

void CClockSetDlg::PlaceBeside(const WindowRect& ownerFrame) {
    setGeometry(
        FittedOnScreen(*this, QRect(ownerFrame.left - kLeftOfOwner, ownerFrame.top, kWidth, kHeight)));
    show();
    raise();
    if (voltageWindow_ != nullptr) voltageWindow_->PlaceBeside(ScreenRect());
}

void CClockSetDlg::SetLocked(bool locked) {
    for (int i = 0; i < kControlCount; ++i) {
        const unsigned id = kControls[i].id;
        const bool alwaysUsable = id == kCloseButton || (id >= kSaveSlotOne && id <= kSaveSlotThree);
        if (!alwaysUsable) Control(i)->SetEnabled(!locked);
    }
    if (voltageWindow_ != nullptr) voltageWindow_->SetLocked(locked);
    RepaintNow();
}

void CClockSetDlg::ShowCurveControl(bool on) {
    settings_.ShowFanMode(on ? FanMode::UserDefined : FanMode::Automatic);
    RepaintNow();
}

void CClockSetDlg::ReloadFromCard() {
    settings_.LoadCardState(true);
    if (voltageWindow_ != nullptr) voltageWindow_->Settings().LoadVoltageSliders();
    RepaintNow();
}

void CClockSetDlg::OnCommand(WParam wParam, LParam) {
    const unsigned id = LowWord(wParam);
    switch (id) {
        case kCloseButton:
            if (owner_ != nullptr) owner_->PostWindowMessage(WM_COMMAND, kClosingCommand, 0);
            return;
        case kApplyButton: settings_.ApplySettings(static_cast<QWidget*>(this)); break;
        case kDefaultButton: settings_.RestoreDefaults(); break;
        case kProfileOne:
        case kProfileTwo:
        case kProfileThree: settings_.ChooseProfile(static_cast<int>(id - kProfileOne) + 1); break;
        case kSaveButton: settings_.KeepProfileChoice(); break;
        case kSaveSlotOne:
        case kSaveSlotTwo:
        case kSaveSlotThree: settings_.SaveProfile(static_cast<int>(id - kSaveSlotOne) + 1); break;
        case kCancelButton: settings_.Cancel(); break;
        case kFanAutomatic: settings_.ChooseFanMode(FanMode::Automatic); break;
        case kFanManual: settings_.ChooseFanMode(FanMode::Manual); break;
        case kFanUserDefined: settings_.ChooseFanMode(FanMode::UserDefined); break;
        case kLinkToggle: settings_.OnLinkToggled(); break;
        case kVoltageButton: ToggleVoltageWindow(); break;
        case kTemperatureSlider: settings_.OnTemperatureChanged(); break;
        case kPowerSlider: settings_.OnPowerChanged(); break;
        default: return;
    }
    RepaintNow();
}

void CClockSetDlg::ToggleVoltageWindow() {
    if (voltageWindow_ != nullptr) {
        CloseVoltageWindow();
        return;
    }
    voltageWindow_ = new CVoltageSetDlg(this, settings_.Applied(), [this] { CloseVoltageWindow(); });
    settings_.SetVoltageWindow(&voltageWindow_->Settings());
    voltageWindow_->PlaceBeside(ScreenRect());
    voltageWindow_->activateWindow();
}

// The one way the voltage window goes, whether by the voltage button or by the window manager. Deleted
// later: the warning of its on button may still be open inside one of its handlers.
void CClockSetDlg::CloseVoltageWindow() {
    if (voltageWindow_ == nullptr) return;
    settings_.SetVoltageWindow(nullptr);
    voltageWindow_->hide();
    voltageWindow_->deleteLater();
    voltageWindow_ = nullptr;
    voltageButton.isChecked = false;
    RepaintNow();
}

void CClockSetDlg::hideEvent(QHideEvent* event) {
    ClockSettingsWindow::hideEvent(event);
    if (voltageWindow_ != nullptr) voltageWindow_->hide();
}

void CClockSetDlg::showEvent(QShowEvent* event) {
    ClockSettingsWindow::showEvent(event);
    if (voltageWindow_ != nullptr) voltageWindow_->show();
}
