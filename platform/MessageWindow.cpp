#include "platform/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <algorithm>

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
    for (const auto& [id, timer] : timers_) killTimer(timer.qtTimerId);
}

LResult MessageWindow::WindowProc(unsigned, WParam, LParam) { return 0; }

LResult MessageWindow::SendWindowMessage(unsigned message, WParam wParam, LParam lParam) {
    return WindowProc(message, wParam, lParam);
}

void MessageWindow::PostWindowMessage(unsigned message, WParam wParam, LParam lParam) {
    QCoreApplication::postEvent(this, new PostedMessageEvent(message, wParam, lParam));
}

void MessageWindow::StartTimer(unsigned id, unsigned periodMs) {
    StopTimer(id);
    const unsigned period = std::max(periodMs, kMinimumTimerPeriodMs);
    const int qtTimerId = startTimer(static_cast<int>(period), Qt::PreciseTimer);
    if (qtTimerId != 0) timers_[id] = Timer{qtTimerId, period};
}

bool MessageWindow::StopTimer(unsigned id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    killTimer(found->second.qtTimerId);
    timers_.erase(found);
    return true;
}

bool MessageWindow::IsTimerRunning(unsigned id) const { return timers_.contains(id); }

unsigned MessageWindow::TimerPeriod(unsigned id) const {
    const auto found = timers_.find(id);
    return found == timers_.end() ? 0 : found->second.periodMs;
}

void MessageWindow::RepaintNow() {
    if (isVisible()) repaint();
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
    return QWidget::event(event);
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
