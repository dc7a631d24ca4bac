#pragma once

#include <QIcon>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The main window's notification-area icon with its "Show" and "Close" menu; a double click shows the
// window as "Show" does.
class MainWindowTray {
public:
    MainWindowTray(std::function<void()> onShow, std::function<void()> onClose);
    ~MainWindowTray();
    MainWindowTray(const MainWindowTray&) = delete;
    MainWindowTray& operator=(const MainWindowTray&) = delete;

    // Adds the icon (once) or removes it.
    void Show(const QIcon& icon);
    void Remove();
    bool Shown() const { return icon_ != nullptr; }

private:
    std::function<void()> onShow_;
    std::function<void()> onClose_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};
