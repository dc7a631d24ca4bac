#include "Zentrovia/overclock/CVoltageSetDlg.h"

#include <QCloseEvent>

#include "Zentrovia/overclock/OverclockSliders.h"
#include "Zentrovia/overclock/VoltageWindowLayout.h"

using namespace platform;
using namespace voltagelayout;

CVoltageSetDlg::CVoltageSetDlg(QWidget* clockWindow, AppliedValues& applied,
                               std::function<void()> requestClose)
    : CDialogBase("ImageRes/voltagesetdlg_main.png", clockWindow),
      settings_(controls, applied),
      requestClose_(std::move(requestClose)) {
    setWindowTitle("Zentrovia Voltage");
    resize(kWidth, kHeight);
    PlaceSlider(controls.minimumVoltage, this, kControls[kMinimumVoltageIndex], kSliderThumb, false);
    PlaceSlider(controls.overVoltage, this, kControls[kOverVoltageIndex], kSliderThumb, false);
    controls.minimumVoltage.captionLabel.captionText = kMinimumVoltageCaption;
    controls.overVoltage.captionLabel.captionText = kOverVoltageCaption;
    CreateAt(controls.overVoltageOn, this, kControls[kOnIndex]);
    CreateAt(controls.overVoltageOff, this, kControls[kOffIndex]);
    settings_.Initialise();
}

void CVoltageSetDlg::PlaceBeside(const WindowRect& clockFrame) {
    setGeometry(clockFrame.left - kLeftOfClockWindow, clockFrame.top + kBelowClockWindowTop, kWidth, kHeight);
    show();
    raise();
}

void CVoltageSetDlg::SetLocked(bool locked) {
    for (CControls* control :
         {static_cast<CControls*>(&controls.minimumVoltage), static_cast<CControls*>(&controls.overVoltage),
          static_cast<CControls*>(&controls.overVoltageOff),
          static_cast<CControls*>(&controls.overVoltageOn)}) {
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
