#include "Zentrovia/settings/CSetDlg.h"

#include <QPushButton>
#include <QTabWidget>

#include "Zentrovia/core/SettingsAccess.h"
#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/settings/CAboutDlg.h"
#include "Zentrovia/settings/CBiosDlg.h"
#include "Zentrovia/settings/CGeneralDlg.h"
#include "Zentrovia/settings/CQuickSightSettingsDlg.h"
#include "Zentrovia/settings/CUIDlg.h"

namespace {

// Dialog units of the dialog, at its own point size.
constexpr QSize kClientSize(218, 317);
constexpr QRect kTabControl(4, 2, 210, 294);
constexpr QRect kOkButton(99, 300, 43, 12);
constexpr QRect kCancelButton(159, 300, 43, 12);

using PageFactory = SettingsPage* (*)(const SettingsDialogServices& services);

struct TabEntry {
    const char* caption;
    // Null for a page the program does not have yet: its tab is left out, the others keep their order.
    PageFactory make;
};

constexpr TabEntry kTabs[CSetDlg::kTabCount] = {
    {"General",
     [](const SettingsDialogServices& s) -> SettingsPage* { return new CGeneralDlg(s.checkForUpdateNow); }},
    {"Fan", nullptr},
    {"BIOS", [](const SettingsDialogServices&) -> SettingsPage* { return new CBiosDlg; }},
    {"Monitoring", nullptr},
    {"Quick Sight Settings",
     [](const SettingsDialogServices&) -> SettingsPage* { return new CQuickSightSettingsDlg; }},
    {"UI", [](const SettingsDialogServices&) -> SettingsPage* { return new CUIDlg; }},
    {"About", [](const SettingsDialogServices&) -> SettingsPage* { return new CAboutDlg; }},
};

// Pages are made, each loading its own values, in this order; OK writes them in the same order.
constexpr CSetDlg::Tab kCreationOrder[] = {
    CSetDlg::kGeneralTab, CSetDlg::kFanTab, CSetDlg::kMonitoringTab, CSetDlg::kQuickSightTab,
    CSetDlg::kBiosTab,    CSetDlg::kUiTab,  CSetDlg::kAboutTab};

QRect InPixels(const DialogUnits& units, const QRect& rect) {
    return units.ToPixels(rect.x(), rect.y(), rect.width(), rect.height());
}

}  // namespace

CSetDlg::CSetDlg(CZentroviaDlg& mainWindow, SettingsDialogServices services)
    : QDialog(&mainWindow), mainWindow_(mainWindow), services_(std::move(services)) {
    OnInitDialog();
}

void CSetDlg::OnInitDialog() {
    const QFont font = DialogUnits::DialogFont(kPointSize);
    const DialogUnits units(font);
    setFont(font);
    setWindowTitle(QStringLiteral("Seting Properties"));
    setFixedSize(units.HorizontalPixels(kClientSize.width()), units.VerticalPixels(kClientSize.height()));

    tabs_ = new QTabWidget(this);
    tabs_->setGeometry(InPixels(units, kTabControl));
    for (Tab tab : kCreationOrder) {
        if (kTabs[tab].make != nullptr) pages_[tab] = kTabs[tab].make(services_);
    }
    general_ = static_cast<CGeneralDlg*>(pages_[kGeneralTab]);
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (pages_[tab] != nullptr) tabs_->addTab(pages_[tab], QString::fromUtf8(kTabs[tab].caption));
    }
    tabs_->setCurrentIndex(0);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(InPixels(units, kOkButton));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSetDlg::OnSettingsOk);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(InPixels(units, kCancelButton));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSetDlg::OnSettingsOk() {
    SaveAllSettings();
    // Whether or not the file was saved: the curve control follows the state the pages left.
    mainWindow_.fanControl().ApplyFanControl();
    general_->ApplyStartAtLogon();
    accept();
}

bool CSetDlg::SaveAllSettings() {
    std::vector<SettingsPage*> reached;
    SettingsAccess settings;
    bool written = settings.OpenSettings();
    for (Tab tab : kCreationOrder) {
        if (!written) break;
        if (pages_[tab] == nullptr) continue;
        reached.push_back(pages_[tab]);
        written = pages_[tab]->WriteSettings(settings);
    }
    const bool saved = written && settings.SaveSettings();
    settings.CloseSettings();
    for (SettingsPage* page : reached) page->ApplyToRunningWindows(mainWindow_);
    return saved;
}

void RunSettingsDialog(CZentroviaDlg& mainWindow, SettingsDialogServices services) {
    CSetDlg dialog(mainWindow, std::move(services));
    dialog.exec();
}
