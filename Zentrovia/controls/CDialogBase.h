#pragma once

// Base of every skinned window: a frameless, translucent top-level window whose every pixel comes from
// its background PNG with the drawn controls painted over it. The window keeps the picture it shows; a
// paint composes only its region into it (the background, then every shown control that draws there) and
// pushes that region to the screen (PicturePresenter), so a control that changes costs its own rectangle.
// Transparent pixels of the PNG show the desktop, so the PNG gives the window its shape.
//
// Building a window on it:
//  - Derive and pass the background: `CMyDlg(QWidget* owner) : CDialogBase("ImageRes/my_back.png", owner)`.
//    The window takes the PNG's size; call resize() for another one.
//  - Keep the drawn controls as members and place them in the constructor, host `this`:
//    `closeButton.CreateIn(this, 1001, false, 440, 8, 462, 30, "", "ImageRes/my_close.png");`
//    They are painted in creation order and get the mouse and timers in that order.
//  - Commands: override OnCommand(wParam, lParam). LowWord(wParam) is the control id; HighWord(wParam) is
//    0 for a click, WM_TIMER for a control's timer tick, 1 for a slider changed by the user. Commands are
//    posted, so they arrive after the message that caused them. Tell an owner with
//    owner->PostWindowMessage(WM_COMMAND, id, 0).
//  - Timers of the window: StartTimer(id, ms) (again to change the period), StopTimer(id); override
//    OnTimer(id). The controls see every WM_TIMER first.
//  - Show with show(), hide with hide(), place with MoveToScreen(x, y) and read ScreenRect(); override
//    moveEvent() to move owned windows along. Pressing anywhere outside the controls drags the window.
//  - A control whose picture changes calls its Invalidate(); RepaintNow() composes the whole window at once.
//  - To see messages before the base does, override WindowProc and call CDialogBase::WindowProc.
//  - A window owned by the main window names its close button with SetCloseButton, so a close through the
//    window manager takes the button's path, and overrides FollowOwner with its placement rule.

#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

#include "Zentrovia/controls/CControls.h"
#include "Zentrovia/controls/ControlHost.h"
#include "platform/MessageWindow.h"
#include "platform/PicturePresenter.h"

class CDialogBase : public platform::MessageWindow, public ControlHost {
public:
    explicit CDialogBase(const QString& backgroundPath, QWidget* parent = nullptr);

    platform::LResult WindowProc(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    // A fresh picture of the window: the background, then every shown control in list order.
    QImage ComposeWindow();
    // The picture the window shows, as far as it has been painted.
    const QImage& LastComposedImage() const { return lastComposition_; }
    // True where a press belongs to a control (any control's rectangle, shown or hidden); elsewhere a press
    // drags the window.
    bool IsPointOnControl(QPoint clientPoint) const;
    // True while the window is handling one of its messages. A message box opened by a handler runs an event
    // loop of its own, in which the window's owner may be asked to close it: the owner deletes the window
    // only once this is false.
    bool HandlingMessage() const { return handlingDepth_ > 0; }

    // The command id of the window's close button (0: none).
    void SetCloseButton(unsigned id) { closeButtonId_ = id; }
    unsigned CloseButton() const { return closeButtonId_; }

    // Where an owned window goes when its owner, now at `ownerFrame` (screen coordinates), moves; by
    // default it stays where it is.
    virtual void FollowOwner(const platform::WindowRect& /*ownerFrame*/) {}

    // Limits the window to the pixels of its background that are not fully transparent, so that those
    // show the desktop and let clicks through even where no compositing manager blends the picture.
    // Done at construction; call again after changing the background (the whole window is then painted anew).
    void ShapeToBackground();

    void AddControl(CControls* control) override { controls.push_back(control); }
    void PostMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override {
        PostWindowMessage(message, wParam, lParam);
    }
    void SetCapture() override { SetMouseCapture(); }
    void ReleaseCapture() override { ReleaseMouseCapture(); }
    void RepaintNow() override { MessageWindow::RepaintNow(); }
    void InvalidateRect(const platform::WindowRect& rect) override { MessageWindow::InvalidateRect(rect); }
    void SetTimer(unsigned id, unsigned periodMs) override { StartTimer(id, periodMs); }
    void KillTimer(unsigned id) override { StopTimer(id); }
    void ClearBackgroundPressAllowed() override { backgroundPressAllowed = false; }
    bool BackgroundPressed() const override { return backgroundPressed; }
    QPainter* Surface() override { return surface_; }

    std::vector<CControls*> controls;  // not owned
    QString backgroundPath;
    bool backgroundPressed = false;
    bool backgroundPressAllowed = true;

protected:
    virtual void OnCommand(platform::WParam /*wParam*/, platform::LParam /*lParam*/) {}
    virtual void OnTimer(unsigned /*timerId*/) {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;
    bool InterceptPress(QPoint local, QPoint global) override;
    void InterceptedMove(QPoint global) override;
    void InterceptedRelease() override {}

private:
    void HandToControls(unsigned message, platform::WParam wParam, platform::LParam lParam);
    // Composes `region` of `picture`, which has the window's size: the background, then every shown control
    // whose painted rectangle meets the region, in list order, all clipped to it.
    void ComposeRegion(QImage& picture, const QRegion& region);
    void ComposeArea(QPainter& painter, const QImage& background, const QRect& area);

    QPainter* surface_ = nullptr;
    int handlingDepth_ = 0;
    unsigned closeButtonId_ = 0;
    QImage lastComposition_;
    QPoint dragOffset_;
    platform::PicturePresenter presenter_{*this};
};
