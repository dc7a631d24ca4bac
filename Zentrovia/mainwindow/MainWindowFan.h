#pragma once

#include <string>

#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/GpuFanDevice.h"

namespace platform {
class MessageWindow;
}

// The main window's curve fan control: the card's cooler, the controller over it and the window timer
// (FanController::kTimerId) that drives it.
class MainWindowFan : private FanTimer {
public:
    MainWindowFan(platform::MessageWindow& window, const std::string& settingsFile);

    FanController& Controller() { return controller_; }
    const FanController& Controller() const { return controller_; }

    // A window timer tick; other ids are not the fan's.
    void OnTimer(unsigned timerId);

    // Close time: stops the curve, so no tick can set the fan afterwards, and hands back the selected GPU's
    // cooler and every other one the program set. True when each hand-back succeeded.
    bool HandBack();

private:
    void StartFanTimer(int periodMs) override;
    void StopFanTimer() override;

    platform::MessageWindow& window_;
    GpuFanDevice device_;
    FanController controller_;
};
