#include "Zentrovia/controls/CControls.h"

#include <QPainter>

#include "Zentrovia/controls/SkinImageCache.h"

using namespace platform;

namespace {

QPoint UnpackPoint(LParam lParam) { return QPoint(PointX(lParam), PointY(lParam)); }

}  // namespace

void CControls::CreateIn(ControlHost* host, unsigned id, bool noLoad, int left, int top, int right,
                         int bottom, const QString& caption, const QString& imagePath) {
    CreateIn(host, nullptr, id, noLoad, left, top, right, bottom, caption, imagePath);
}

void CControls::CreateIn(ControlHost* host, CControls* partner, unsigned id, bool noLoad, int left, int top,
                         int right, int bottom, const QString& caption, const QString& imagePath) {
    rect = WindowRect{left, top, right, bottom};
    this->host = host;
    this->partner = partner;
    captionText = caption;
    controlId = id;
    this->imagePath = imagePath;
    if (!noLoad && !imagePath.isEmpty()) SkinImageCache::Load(imagePath);
    host->AddControl(this);
    OnCreate();
}

int CControls::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    if (showState != kShown) return 1;
    bool repaint = false;
    switch (message) {
        case WM_PAINT:
            if (QPainter* surface = host->Surface()) Draw(*surface);
            break;
        case WM_TIMER:
            if (enabled && timerId != 0 && wParam == timerId) {
                OnTimer();
                host->PostMessage(WM_COMMAND, MakeWParam(controlId, WM_TIMER), 0);
            }
            break;
        case WM_MOUSEMOVE: repaint = DispatchMouseMove(lParam); break;
        case WM_LBUTTONDOWN: repaint = DispatchButtonDown(lParam); break;
        case WM_LBUTTONUP: repaint = DispatchButtonUp(lParam); break;
        case ControlPartnerMessage:
            if (enabled) OnLButtonUp(ControlPartnerMessage, static_cast<int>(LowWord(wParam)), 0);
            break;
        default: break;
    }
    if (repaint) host->RepaintNow();
    return 1;
}

bool CControls::DispatchMouseMove(LParam lParam) {
    if (!enabled) return false;
    const QPoint point = UnpackPoint(lParam);
    const bool wasInside = rect.Contains(lastMousePos.x(), lastMousePos.y());
    bool repaint = false;
    if (rect.Contains(point.x(), point.y())) {
        if (wasInside) {
            OnMouseMove(0, point.x(), point.y());
        } else {
            OnMouseEnter(0, point.x(), point.y());
            hovered = true;
            mouseLeft = false;
            host->SetCapture();
            repaint = true;
        }
    } else if (buttonDown) {
        // The control that took the press follows the pointer beyond its rectangle, even past the window's
        // edges: a dragged thumb then stops at the end the pointer went past.
        OnMouseMove(0, point.x(), point.y());
    } else if (wasInside) {
        OnMouseLeave(0, point.x(), point.y());
        hovered = false;
        mouseLeft = true;
        if (!host->BackgroundPressed()) host->ReleaseCapture();
        repaint = true;
    }
    lastMousePos = point;
    return repaint;
}

bool CControls::DispatchButtonDown(LParam lParam) {
    const QPoint point = UnpackPoint(lParam);
    if (!rect.Contains(point.x(), point.y())) return false;
    host->ClearBackgroundPressAllowed();
    if (!enabled) return false;
    host->SetCapture();
    OnLButtonDown(0, point.x(), point.y());
    buttonDown = true;
    hovered = false;
    return true;
}

bool CControls::DispatchButtonUp(LParam lParam) {
    if (!enabled || !buttonDown) return false;
    const QPoint point = UnpackPoint(lParam);
    OnLButtonUp(0, point.x(), point.y());
    host->ReleaseCapture();
    buttonDown = false;
    hovered = false;
    if (rect.Contains(point.x(), point.y())) {
        host->PostMessage(WM_COMMAND, MakeWParam(controlId, 0), 0);
        if (partner) partner->HandleMessage(ControlPartnerMessage, controlId, 0);
    }
    return true;
}

void CControls::Redraw(int newShowState) {
    showState = newShowState;
    host->RepaintNow();
}

void CControls::DrawStripFrame(QPainter& surface, int frame) const {
    const QImage strip = SkinImageCache::Load(imagePath);
    if (strip.isNull()) return;
    const int width = rect.Width();
    surface.drawImage(QPoint(rect.left, rect.top), strip, QRect(frame * width, 0, width, rect.Height()));
}
