#pragma once

#include <QImage>

#include "Zentrovia/settings/SettingsPage.h"

class ScreenshotKey;

// The UI page: the screenshot folder, the screenshot hot key and the skin choice with its preview.
class CUIDlg : public SettingsPage {
public:
    static constexpr int kFolderEdit = 1061;
    static constexpr int kHotKeyControl = 1070;
    static constexpr int kSkinList = 1063;
    static constexpr int kKeyRegistration = 1071;  // which way the key is registered

    explicit CUIDlg(ScreenshotKey& screenshotKey, QWidget* parent = nullptr);
    ~CUIDlg() override;

    // False when the settings file cannot be read; nothing is reported.
    bool LoadUiPage();

    bool WriteSettings(SettingsAccess& settings) override;
    // The folder goes to the screenshot key; the hot key is registered again, or removed when cleared.
    void ApplyToRunningWindows(CZentroviaDlg& mainWindow) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowKeyRegistration();

    ScreenshotKey& screenshotKey_;
    QImage preview_;
};
