#pragma once

#include "Zentrovia/settings/SettingsPage.h"

// The BIOS page: saves the card's BIOS to a file and writes a file to the card, both through the vendor's
// flashing tool. The page is disabled while the tool runs.
class CBiosDlg : public SettingsPage {
public:
    static constexpr int kSaveBiosButton = 1026;
    static constexpr int kWriteBiosButton = 1011;

    explicit CBiosDlg(QWidget* parent = nullptr);

    void OnSaveBiosToFile();
    void OnSaveFileToBios();
};
