#pragma once

#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <map>

#include "platform/WindowMessages.h"
#include "platform/WindowRect.h"

namespace platform {

// A frameless top-level window that speaks window messages: Qt's mouse and timer events arrive in
// `WindowProc` as WM_MOUSEMOVE, WM_LBUTTONDOWN/UP (x, y packed into lParam) and WM_TIMER (the timer id in
// wParam). Timers are kept in a table keyed by our own ids; posted messages are handled after
// the current one, in the order they were posted. Nothing is painted while the window cannot be seen.
class MessageWindow : public QWidget {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget* parent = nullptr);
    ~MessageWindow() override;

    // Handles one message; the base does nothing and returns 0.
    virtual LResult WindowProc(unsigned message, WParam wParam, LParam lParam);

    // Handles the message now.
    LResult SendWindowMessage(unsigned message, WParam wParam, LParam lParam);
    // Queues the message; it reaches WindowProc once the current message is done.
    void PostWindowMessage(unsigned message, WParam wParam, LParam lParam);

    // Whether a timer ticks while the window cannot be seen (hidden, minimised, or not on the screen).
    // A timer that only shows something runs WhileSeen; one paused that way ticks once as soon as the window
    // is seen again, so that it shows the present state without waiting a period.
    enum class TimerRun { Always, WhileSeen };

    // Starts timer `id`, or restarts it with the new period; a period below 10 ms runs at 10 ms.
    void StartTimer(unsigned id, unsigned periodMs, TimerRun run = TimerRun::Always);
    // False when no timer `id` was running.
    bool StopTimer(unsigned id);
    // True for a timer that is set, also while it waits for the window to be seen.
    bool IsTimerRunning(unsigned id) const;
    unsigned TimerPeriod(unsigned id) const;  // 0 when not running
    // Shown and on the screen: visible, and neither minimised nor otherwise unmapped by the desktop.
    bool Seen() const { return seen_; }

    // Mouse capture: while held, leaving the window ends hover states (a move far outside is sent).
    void SetMouseCapture() { mouseCaptured_ = true; }
    void ReleaseMouseCapture() { mouseCaptured_ = false; }
    bool HasMouseCapture() const { return mouseCaptured_; }

    // Paints the window at once when it is shown (the whole picture is composed again).
    void RepaintNow();
    // Asks for the client rectangle `rect` to be painted again. Requests made before the next paint are
    // merged into one paint of their region, so several changes in one message cost one paint. A window
    // that cannot be seen paints nothing; it is painted whole when it is seen again.
    void InvalidateRect(const WindowRect& rect);
    // Asks for the whole window to be painted again, its picture composed afresh (a new skin).
    void InvalidateWindow();
    // The client region that the WM_PAINT being handled covers: the requested rectangles, or the whole window
    // when the whole window changed (first show, a new skin, another screen). The whole window when WM_PAINT
    // is sent outside a paint.
    QRegion PaintRegion() const { return painting_ ? paintRegion_ : QRegion(rect()); }
    // The region the last paint covered.
    const QRegion& LastPaintRegion() const { return lastPaintRegion_; }

    // Places the window's top-left corner at exact screen coordinates.
    void MoveToScreen(int x, int y) { move(x, y); }
    WindowRect ScreenRect() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Sends WM_PAINT for the region to paint; a window that shows a picture draws it after calling this.
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Hooks for a window that handles a press itself before it becomes WM_LBUTTONDOWN (dragging): return
    // true to keep the press, its moves and its release away from WindowProc.
    virtual bool InterceptPress(QPoint /*local*/, QPoint /*global*/) { return false; }
    virtual void InterceptedMove(QPoint /*global*/) {}
    virtual void InterceptedRelease() {}

private:
    struct Timer {
        int qtTimerId;  // 0 while paused out of sight
        unsigned periodMs;
        TimerRun run;
        bool pausedOutOfSight;
    };
    // Pauses or resumes the WhileSeen timers when the window comes into or goes out of sight.
    void FollowSight();

    std::map<unsigned, Timer> timers_;
    bool seen_ = false;
    bool mouseCaptured_ = false;
    bool pressIntercepted_ = false;
    bool wholeWindowChanged_ = true;
    bool painting_ = false;
    QRegion paintRegion_;
    QRegion lastPaintRegion_;
};

}  // namespace platform
