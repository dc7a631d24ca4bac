#pragma once

#include <QPoint>
#include <QString>

#include "Zentrovia/controls/ControlHost.h"
#include "platform/WindowRect.h"

// Base of every drawn control: a rectangle in its host's client area that paints itself into the host's
// composed picture and reacts to the mouse and timer messages the host hands to HandleMessage. A completed
// click is posted to the host as WM_COMMAND with the control id; a tick of the control's timer as
// WM_COMMAND with the id in the low word and WM_TIMER in the high word.
class CControls {
public:
    static constexpr int kShown = 5;
    static constexpr int kHidden = 0;

    CControls() = default;
    virtual ~CControls() = default;
    CControls(const CControls&) = delete;
    CControls& operator=(const CControls&) = delete;

    // Places the control in `host` and appends it to the host's list. With `noLoad` false the image is
    // decoded now rather than at the first paint.
    void CreateIn(ControlHost* host, unsigned id, bool noLoad, int left, int top, int right, int bottom,
                  const QString& caption, const QString& imagePath);
    // Same, with the control that is told after this one has been clicked.
    void CreateIn(ControlHost* host, CControls* partner, unsigned id, bool noLoad, int left, int top,
                  int right, int bottom, const QString& caption, const QString& imagePath);

    // Dispatches WM_PAINT, WM_TIMER, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and ControlPartnerMessage.
    int HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam);

    // Shows (kShown) or hides (kHidden) the control and repaints the host at once.
    void Redraw(int newShowState);

    virtual void OnCreate() {}
    virtual void Draw(QPainter& /*surface*/) {}
    virtual void OnLButtonDown(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    // Also receives the partner notification: flags ControlPartnerMessage and x the clicked control's id.
    virtual void OnLButtonUp(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    // A move inside the rectangle; while the control holds the press, any move, also left of or above the
    // window.
    virtual void OnMouseMove(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnMouseEnter(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnMouseLeave(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnTimer() {}
    // A disabled control keeps its picture and gets no hover, press or timer reactions.
    virtual void SetEnabled(bool value) { enabled = value; }

    CControls* partner = nullptr;
    bool buttonDown = false;
    bool hovered = false;
    bool mouseLeft = true;
    bool enabled = true;
    unsigned controlId = 0;
    int showState = kShown;
    unsigned timerId = 0;
    QString captionText;
    platform::WindowRect rect;
    ControlHost* host = nullptr;
    QPoint lastMousePos{-1, -1};
    QString imagePath;

protected:
    // Draws frame `frame` of the control's image strip at the control's top-left corner.
    void DrawStripFrame(QPainter& surface, int frame) const;

private:
    bool DispatchMouseMove(platform::LParam lParam);
    bool DispatchButtonDown(platform::LParam lParam);
    bool DispatchButtonUp(platform::LParam lParam);
};
