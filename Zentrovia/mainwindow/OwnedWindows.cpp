#include "Zentrovia/mainwindow/OwnedWindows.h"

#include <QEvent>

using namespace platform;

namespace {

// While a closed window's handler waits in a message box, it is checked again this often.
constexpr int kBusyRetryMs = 50;

}  // namespace

OwnedWindows::OwnedWindows(std::function<void(Slot)> reportClosing)
    : reportClosing_(std::move(reportClosing)) {
    deleteTimer_.setSingleShot(true);
    QObject::connect(&deleteTimer_, &QTimer::timeout, this, [this] { DeleteClosedWindows(); });
}

OwnedWindows::~OwnedWindows() {
    for (auto& window : windows_) {
        if (window) window->removeEventFilter(this);
    }
    for (auto& window : closed_) window->removeEventFilter(this);
}

bool OwnedWindows::Open(Slot slot, const Factory& make) {
    std::unique_ptr<CDialogBase>& window = windows_[slot];
    if (!window) {
        if (!make) return false;
        window.reset(make());
        if (!window) return false;
        window->installEventFilter(this);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void OwnedWindows::Close(Slot slot) {
    std::unique_ptr<CDialogBase> window = std::move(windows_[slot]);
    hiddenWithOwner_[slot] = false;
    if (!window) return;
    window->hide();
    closed_.push_back(std::move(window));
    deleteTimer_.start(0);
}

void OwnedWindows::DeleteClosedWindows() {
    std::erase_if(closed_,
                  [](const std::unique_ptr<CDialogBase>& window) { return !window->HandlingMessage(); });
    if (!closed_.empty()) deleteTimer_.start(kBusyRetryMs);
}

void OwnedWindows::FollowOwner(const WindowRect& ownerFrame) {
    for (auto& window : windows_) {
        if (window) window->FollowOwner(ownerFrame);
    }
}

void OwnedWindows::HideWithOwner() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CDialogBase* window = windows_[slot].get();
        if (window == nullptr || !window->isVisible()) continue;
        window->hide();
        hiddenWithOwner_[slot] = true;
    }
}

void OwnedWindows::ShowWithOwner() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!hiddenWithOwner_[slot]) continue;
        hiddenWithOwner_[slot] = false;
        if (windows_[slot]) windows_[slot]->show();
    }
}

bool OwnedWindows::eventFilter(QObject* watched, QEvent* event) {
    for (auto& closed : closed_) {
        // A closed window waiting to be deleted runs no more timers (no sampling, no log lines).
        if (closed.get() == watched) return event->type() == QEvent::Timer;
    }
    if (event->type() != QEvent::Close) return false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CDialogBase* window = windows_[slot].get();
        if (window != watched) continue;
        event->ignore();
        if (window->CloseButton() != 0) {
            window->PostWindowMessage(WM_COMMAND, window->CloseButton(), 0);
        } else {
            reportClosing_(static_cast<Slot>(slot));
        }
        return true;
    }
    return false;
}
