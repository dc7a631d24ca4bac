#include "Zentrovia/mainwindow/MainWindowTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {

constexpr const char* kTrayTip = "Zentrovia 1.0.0";

}  // namespace

MainWindowTray::MainWindowTray(std::function<void()> onShow, std::function<void()> onClose)
    : onShow_(std::move(onShow)), onClose_(std::move(onClose)) {}

MainWindowTray::~MainWindowTray() { Remove(); }

void MainWindowTray::Show(const QIcon& icon) {
    if (icon_) return;
    menu_ = std::make_unique<QMenu>("Zentrovia");
    menu_->addAction("Show", [this] { onShow_(); });
    menu_->addAction("Close", [this] { onClose_(); });
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(kTrayTip);
    icon_->setContextMenu(menu_.get());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick) onShow_();
    });
    icon_->show();
}

void MainWindowTray::Remove() {
    if (icon_) icon_->hide();
    icon_.reset();
    menu_.reset();
}
