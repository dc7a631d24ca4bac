#pragma once

#include <functional>

#include "Zentrovia/settings/SettingsPage.h"

// The General page: start at logon, start minimised, the update schedule and "Check now".
class CGeneralDlg : public SettingsPage {
public:
    static constexpr int kStartAtLogonBox = 1003;
    static constexpr int kStartMinimisedBox = 1004;
    static constexpr int kScheduleList = 1009;
    static constexpr int kCheckNowButton = 1010;

    // `checkForUpdateNow` runs the update check on demand with this page as its owner; empty while the
    // program has no update check.
    explicit CGeneralDlg(std::function<void(QWidget& page)> checkForUpdateNow, QWidget* parent = nullptr);

    // False when the settings file cannot be read; nothing is reported.
    bool LoadGeneralPage();
    void OnCheckNow();

    bool WriteSettings(SettingsAccess& settings) override;
    // Writes the start-at-logon entry for this executable when the box is ticked, removes it otherwise.
    // Failures are ignored.
    void ApplyStartAtLogon() const;

private:
    std::function<void(QWidget& page)> checkForUpdateNow_;
};
