#include "Zentrovia/settings/CSetDlg.h"

#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "Zentrovia/fan/CFanDlg.h"
#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "Zentrovia/monitor/CMonitoringDlg.h"
#include "Zentrovia/settings/CAboutDlg.h"
#include "Zentrovia/settings/CBiosDlg.h"
#include "Zentrovia/settings/CGeneralDlg.h"
#include "Zentrovia/settings/CQuickSightSettingsDlg.h"
#include "Zentrovia/settings/CUIDlg.h"
#include "core/SettingsAccess.h"

namespace {

// Dialog units of the dialog, at its own point size. The tab control is 16 units wider than the original
// layout's, so that the seven captions fit on one row and the pages, in their smaller font, fit inside its
// frame.
constexpr QSize kClientSize(234, 317);
constexpr QRect kTabControl(4, 2, 226, 294);
constexpr QRect kOkButton(99, 300, 43, 12);
constexpr QRect kCancelButton(159, 300, 43, 12);
// Room beside each tab caption.
constexpr int kTabPadding = 6;

// Tabs no wider than their captions and the padding: the style's own padding would push the captions past
// the control's width, into scroll arrows.
class TabPaddingStyle : public QProxyStyle {
public:
    explicit TabPaddingStyle(int padding) : padding_(padding) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_TabBarTabHSpace ? padding_ : QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int padding_;
};

using PageFactory = SettingsPage* (*)(CZentroviaDlg& mainWindow, const SettingsDialogServices& services);

struct TabEntry {
    const char* caption;
    PageFactory make;
};

constexpr TabEntry kTabs[CSetDlg::kTabCount] = {
    {"General",
     [](CZentroviaDlg&, const SettingsDialogServices& s) -> SettingsPage* {
         return new CGeneralDlg(s.checkForUpdateNow);
     }},
    {"Fan",
     [](CZentroviaDlg& mainWindow, const SettingsDialogServices&) -> SettingsPage* {
         return new CFanDlg(mainWindow.fanControl());
     }},
    {"BIOS", [](CZentroviaDlg&, const SettingsDialogServices&) -> SettingsPage* { return new CBiosDlg; }},
    {"Monitoring",
     [](CZentroviaDlg&, const SettingsDialogServices&) -> SettingsPage* { return new CMonitoringDlg; }},
    {"Quick Sight Settings",
     [](CZentroviaDlg&, const SettingsDialogServices&) -> SettingsPage* {
         return new CQuickSightSettingsDlg;
     }},
    {"UI",
     [](CZentroviaDlg& mainWindow, const SettingsDialogServices&) -> SettingsPage* {
         return new CUIDlg(mainWindow.screenshotKey);
     }},
    {"About", [](CZentroviaDlg&, const SettingsDialogServices&) -> SettingsPage* { return new CAboutDlg; }},
};

// Pages are made, each loading its own values, in this order; OK writes them in the same order.
constexpr CSetDlg::Tab kCreationOrder[] = {
    CSetDlg::kGeneralTab, CSetDlg::kFanTab, CSetDlg::kMonitoringTab, CSetDlg::kQuickSightTab,
    CSetDlg::kBiosTab,    CSetDlg::kUiTab,  CSetDlg::kAboutTab};

}  // namespace

CSetDlg::CSetDlg(CZentroviaDlg& mainWindow, SettingsDialogServices services)
    : QDialog(&mainWindow), mainWindow_(mainWindow), services_(std::move(services)) {
    OnInitDialog();
}

void CSetDlg::OnInitDialog() {
    const QFont font = DialogUnits::DialogFont(kPointSize);
    const DialogUnits units(font, this);
    setFont(font);
    setWindowTitle(QStringLiteral("Seting Properties"));
    setFixedSize(units.HorizontalPixels(kClientSize.width()), units.VerticalPixels(kClientSize.height()));

    tabs_ = new QTabWidget(this);
    auto* tabStyle = new TabPaddingStyle(units.HorizontalPixels(kTabPadding));
    tabStyle->setParent(tabs_);
    tabs_->tabBar()->setStyle(tabStyle);
    tabs_->setGeometry(units.ToPixels(kTabControl));
    for (Tab tab : kCreationOrder) {
        pages_[tab] = kTabs[tab].make(mainWindow_, services_);
    }
    general_ = static_cast<CGeneralDlg*>(pages_[kGeneralTab]);
    for (int tab = 0; tab < kTabCount; ++tab) {
        tabs_->addTab(pages_[tab], QString::fromUtf8(kTabs[tab].caption));
    }
    tabs_->setCurrentIndex(0);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.ToPixels(kOkButton));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSetDlg::OnSettingsOk);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(units.ToPixels(kCancelButton));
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
