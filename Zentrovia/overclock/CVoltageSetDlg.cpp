#include "Zentrovia/overclock/CVoltageSetDlg.h"

#include <QCloseEvent>

#include "Zentrovia/controls/ScreenFit.h"
#include "Zentrovia/overclock/OverclockSliders.h"
#include "Zentrovia/overclock/VoltageWindowLayout.h"

using namespace platform;
using namespace voltagelayout;

CVoltageSetDlg::CVoltageSetDlg(QWidget* clockWindow, AppliedValues& applied,
                               std::function<void()> requestClose)
    : CDialogBase("ImageRes/voltagesetdlg_main.png", clockWindow),
      settings_(voltageControls, applied),
      requestClose_(std::move(requestClose)) {
    setWindowTitle("Zentrovia Voltage");
    resize(kWidth, kHeight);
    PlaceSlider(voltageControls.minimumVoltage, this, kControls[kMinimumVoltageIndex], kSliderThumb, false);
    PlaceSlider(voltageControls.overVoltage, this, kControls[kOverVoltageIndex], kSliderThumb, false);
    voltageControls.minimumVoltage.captionLabel.captionText = kMinimumVoltageCaption;
    voltageControls.overVoltage.captionLabel.captionText = kOverVoltageCaption;
    CreateAt(voltageControls.overVoltageOn, this, kControls[kOnIndex]);
    CreateAt(voltageControls.overVoltageOff, this, kControls[kOffIndex]);
    settings_.Initialise();
}

void CVoltageSetDlg::PlaceBeside(const WindowRect& clockFrame) {
    setGeometry(FittedOnScreen(*this, QRect(clockFrame.left - kLeftOfClockWindow,
                                            clockFrame.top + kBelowClockWindowTop, kWidth, kHeight)));
    show();
    raise();
}

void CVoltageSetDlg::SetLocked(bool locked) {
    for (CControls* control :
         std::initializer_list<CControls*>{&voltageControls.minimumVoltage, &voltageControls.overVoltage,
                                           &voltageControls.overVoltageOff, &voltageControls.overVoltageOn}) {
        control->SetEnabled(!locked);
    }
    RepaintNow();
}

void CVoltageSetDlg::OnCommand(WParam wParam, LParam) {
    switch (LowWord(wParam)) {
        case kOnButton: settings_.SwitchOn(static_cast<QWidget*>(this)); break;
        case kOffButton: settings_.SwitchOff(); break;
        default: return;
    }
    RepaintNow();
}

void CVoltageSetDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (requestClose_) requestClose_();
}
