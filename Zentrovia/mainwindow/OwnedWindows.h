#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Zentrovia/controls/CDialogBase.h"

// The windows the main window owns (GPU information, clock settings, monitor), one at most of each. The
// holder keeps them alive, deletes them, and makes them follow the owner:
//  - A close through the window manager is handled as a click on the window's close button (or, for a
//    window without one, as its close report to the owner), so every way of closing takes one path.
//  - A closed window is hidden at once and deleted once none of its handlers is running: its sampling tick
//    may still be on the stack, inside a message box's event loop, when its close report is handled.
//  - When the owner hides (minimised, sent to the notification area), its windows hide, and they come back
//    with it. When it moves, each window follows by its own placement rule.
class OwnedWindows : public QObject {
public:
    enum Slot { GpuInfo, ClockSettings, Monitor, kSlotCount };
    using Factory = std::function<CDialogBase*()>;

    // `reportClosing(slot)` delivers the slot's close report to the owner.
    explicit OwnedWindows(std::function<void(Slot)> reportClosing);
    ~OwnedWindows() override;

    CDialogBase* Window(Slot slot) const { return windows_[slot].get(); }
    // Builds the window when the slot is empty (false when `make` is empty or builds nothing), then shows it
    // on top.
    bool Open(Slot slot, const Factory& make);
    void Close(Slot slot);

    void FollowOwner(const platform::WindowRect& ownerFrame);
    void HideWithOwner();
    void ShowWithOwner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeleteClosedWindows();

    std::function<void(Slot)> reportClosing_;
    std::array<std::unique_ptr<CDialogBase>, kSlotCount> windows_;
    std::array<bool, kSlotCount> hiddenWithOwner_{};
    std::vector<std::unique_ptr<CDialogBase>> closed_;
    QTimer deleteTimer_;
};
