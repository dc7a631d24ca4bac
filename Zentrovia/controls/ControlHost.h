#pragma once

#include "platform/WindowMessages.h"
#include "platform/WindowRect.h"

class QPainter;
class CControls;

// What a drawn control needs of the window it lives in. CDialogBase is the real host; the control logic
// needs nothing else, so it runs without a window as well.
class ControlHost {
public:
    virtual ~ControlHost() = default;

    // Appends the control to the host's list: painted in list order, later ones over earlier ones.
    virtual void AddControl(CControls* control) = 0;
    // Queues a message to the host, handled after the current one (commands of clicks and ticks).
    virtual void PostMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // Composes and shows the whole window at once.
    virtual void RepaintNow() = 0;
    // Asks for the client rectangle `rect` to be composed and shown again, soon: the rectangles asked for
    // before the next paint are painted together. A host that cannot paint part of itself repaints whole.
    virtual void InvalidateRect(const platform::WindowRect& /*rect*/) { RepaintNow(); }
    virtual void SetTimer(unsigned id, unsigned periodMs) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // A press on a control keeps the press from counting as a press on the window's background.
    virtual void ClearBackgroundPressAllowed() = 0;
    virtual bool BackgroundPressed() const = 0;
    // The picture being composed; null outside a composition.
    virtual QPainter* Surface() = 0;
};
