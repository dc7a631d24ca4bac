#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "Zentrovia/settings/SettingsPage.h"

class CZentroviaDlg;
class CGeneralDlg;
class QTabWidget;

// What the settings dialog's pages need besides the main window.
struct SettingsDialogServices {
    // The update check on demand, owned by the General page; empty while the program has none.
    std::function<void(QWidget& page)> checkForUpdateNow;
};

// The settings dialog: its pages, one per tab, and the one place that writes the user's choices. OK writes
// every page's rows into one settings document, saved once, then hands the choices to the running windows,
// restarts the curve fan control and writes or removes the start-at-logon entry. Cancel, Escape and the
// close box change nothing.
class CSetDlg : public QDialog {
public:
    // The tabs in their order.
    enum Tab { kGeneralTab, kFanTab, kBiosTab, kMonitoringTab, kQuickSightTab, kUiTab, kAboutTab, kTabCount };
    static constexpr int kPointSize = 9;

    CSetDlg(CZentroviaDlg& mainWindow, SettingsDialogServices services = {});

    void OnSettingsOk();
    // False when the settings document could not be completed: then nothing is saved, and only the pages
    // written before the failure reach the running windows.
    bool SaveAllSettings();

    // The page of a tab; null for a page this program does not have.
    SettingsPage* Page(Tab tab) const { return pages_[tab]; }
    QTabWidget* tabControl() const { return tabs_; }

private:
    void OnInitDialog();

    CZentroviaDlg& mainWindow_;
    SettingsDialogServices services_;
    QTabWidget* tabs_ = nullptr;
    CGeneralDlg* general_ = nullptr;
    std::array<SettingsPage*, kTabCount> pages_{};
};

// Runs the dialog modally over the main window; what MainWindowParts::runSettingsDialog calls.
void RunSettingsDialog(CZentroviaDlg& mainWindow, SettingsDialogServices services = {});
