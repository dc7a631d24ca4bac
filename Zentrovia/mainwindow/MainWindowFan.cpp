#include "Zentrovia/mainwindow/MainWindowFan.h"

#include "platform/MessageWindow.h"

MainWindowFan::MainWindowFan(platform::MessageWindow& window, const std::string& settingsFile)
    : window_(window), controller_(*this, device_, settingsFile) {}

void MainWindowFan::OnTimer(unsigned timerId) {
    if (timerId == FanController::kTimerId) controller_.FanControlTick();
}

bool MainWindowFan::HandBack() {
    window_.StopTimer(FanController::kTimerId);
    return device_.HandEveryFanBack();
}

void MainWindowFan::StartFanTimer(int periodMs) {
    window_.StartTimer(FanController::kTimerId, static_cast<unsigned>(periodMs));
}

void MainWindowFan::StopFanTimer() { window_.StopTimer(FanController::kTimerId); }
