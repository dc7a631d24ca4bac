#include "platform/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Windows runs shorter periods at its minimum too; a zero period would otherwise spin the event loop.
constexpr unsigned kMinimumTimerPeriodMs = 10;

class PostedMessageEvent : public QEvent {
public:
    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    PostedMessageEvent(unsigned message, WParam wParam, LParam lParam)
        : QEvent(EventType()), message(message), wParam(wParam), lParam(lParam) {}
    const unsigned message;
    const WParam wParam;
    const LParam lParam;
};

LParam PackPoint(QPoint point) { return MakePointLParam(point.x(), point.y()); }

}  // namespace

MessageWindow::MessageWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setMouseTracking(true);
}

MessageWindow::~MessageWindow() {
    for (const auto& [id, timer] : timers_) {
        if (timer.qtTimerId != 0) killTimer(timer.qtTimerId);
    }
}

LResult MessageWindow::WindowProc(unsigned, WParam, LParam) { return 0; }

LResult MessageWindow::SendWindowMessage(unsigned message, WParam wParam, LParam lParam) {
    return WindowProc(message, wParam, lParam);
}

void MessageWindow::PostWindowMessage(unsigned message, WParam wParam, LParam lParam) {
    QCoreApplication::postEvent(this, new PostedMessageEvent(message, wParam, lParam));
}

void MessageWindow::StartTimer(unsigned id, unsigned periodMs, TimerRun run) {
    StopTimer(id);
    const unsigned period = std::max(periodMs, kMinimumTimerPeriodMs);
    if (run == TimerRun::WhileSeen && !seen_) {
        timers_[id] = Timer{0, period, run, false};
        return;
    }
    const int qtTimerId = startTimer(static_cast<int>(period), Qt::PreciseTimer);
    if (qtTimerId != 0) timers_[id] = Timer{qtTimerId, period, run, false};
}

bool MessageWindow::StopTimer(unsigned id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    if (found->second.qtTimerId != 0) killTimer(found->second.qtTimerId);
    timers_.erase(found);
    return true;
}

bool MessageWindow::IsTimerRunning(unsigned id) const { return timers_.contains(id); }

unsigned MessageWindow::TimerPeriod(unsigned id) const {
    const auto found = timers_.find(id);
    return found == timers_.end() ? 0 : found->second.periodMs;
}

void MessageWindow::RepaintNow() {
    if (!isVisible()) return;
    wholeWindowChanged_ = true;
    repaint();
}

void MessageWindow::InvalidateRect(const WindowRect& rect) {
    // A window out of sight is composed whole when it is seen again.
    if (seen_) update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void MessageWindow::InvalidateWindow() {
    wholeWindowChanged_ = true;
    update();
}

void MessageWindow::paintEvent(QPaintEvent* event) {
    paintRegion_ = wholeWindowChanged_ ? QRegion(rect()) : event->region();
    wholeWindowChanged_ = false;
    painting_ = true;
    WindowProc(WM_PAINT, 0, 0);
    painting_ = false;
    lastPaintRegion_ = paintRegion_;
}

WindowRect MessageWindow::ScreenRect() const {
    const QRect frame = geometry();
    return WindowRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

bool MessageWindow::event(QEvent* event) {
    if (event->type() == PostedMessageEvent::EventType()) {
        const auto* posted = static_cast<PostedMessageEvent*>(event);
        WindowProc(posted->message, posted->wParam, posted->lParam);
        return true;
    }
    // The native window exists by the time the window shows; whether it is on the screen, only its
    // exposure tells.
    if (event->type() == QEvent::Show && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
    // What was painted for another screen, or before the window showed, is composed again whole.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal) InvalidateWindow();
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Hide) FollowSight();
    return handled;
}

bool MessageWindow::eventFilter(QObject* watched, QEvent* event) {
    // Minimising, a hidden desktop or the window's hide all end its exposure; its exposure marks its return.
    if (watched == windowHandle() && event->type() == QEvent::Expose) FollowSight();
    return QWidget::eventFilter(watched, event);
}

void MessageWindow::FollowSight() {
    const bool seen = isVisible() && windowHandle() != nullptr && windowHandle()->isExposed();
    if (seen == seen_) return;
    seen_ = seen;
    std::vector<unsigned> resumed;
    for (auto& [id, timer] : timers_) {
        if (timer.run != TimerRun::WhileSeen) continue;
        if (!seen && timer.qtTimerId != 0) {
            killTimer(timer.qtTimerId);
            timer = Timer{0, timer.periodMs, timer.run, true};
        } else if (seen && timer.qtTimerId == 0) {
            if (timer.pausedOutOfSight) resumed.push_back(id);
            timer = Timer{startTimer(static_cast<int>(timer.periodMs), Qt::PreciseTimer), timer.periodMs,
                          timer.run, false};
        }
    }
    if (!seen) return;
    // The missed tick first, so that what it changes is in the first picture.
    for (const unsigned id : resumed) WindowProc(WM_TIMER, id, 0);
    InvalidateWindow();
}

void MessageWindow::timerEvent(QTimerEvent* event) {
    const auto timer = std::find_if(timers_.begin(), timers_.end(), [event](const auto& entry) {
        return entry.second.qtTimerId == event->timerId();
    });
    if (timer == timers_.end()) return QWidget::timerEvent(event);
    WindowProc(WM_TIMER, timer->first, 0);
}

void MessageWindow::mouseMoveEvent(QMouseEvent* event) {
    if (pressIntercepted_) {
        InterceptedMove(event->globalPosition().toPoint());
        return;
    }
    WindowProc(WM_MOUSEMOVE, 0, PackPoint(event->position().toPoint()));
}

void MessageWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint local = event->position().toPoint();
    if (InterceptPress(local, event->globalPosition().toPoint())) {
        pressIntercepted_ = true;
        return;
    }
    WindowProc(WM_LBUTTONDOWN, 0, PackPoint(local));
}

void MessageWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (pressIntercepted_) {
        pressIntercepted_ = false;
        InterceptedRelease();
        return;
    }
    WindowProc(WM_LBUTTONUP, 0, PackPoint(event->position().toPoint()));
}

void MessageWindow::leaveEvent(QEvent* event) {
    // Without a pointer grab the window sees no move once the pointer is gone; a move far outside every
    // client rectangle lets hovered controls signal their leave.
    if (mouseCaptured_ && !pressIntercepted_) WindowProc(WM_MOUSEMOVE, 0, MakeLParam(0xFFFF, 0xFFFF));
    QWidget::leaveEvent(event);
}

}  // namespace platform
