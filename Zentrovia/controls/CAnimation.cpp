#include "Zentrovia/controls/CAnimation.h"

void CAnimation::OnCreate() {
    timerId = kTimerId;
    host->SetTimer(kTimerId, 500);
}

void CAnimation::Draw(QPainter& surface) { DrawStripFrame(surface, currentFrame); }

void CAnimation::OnTimer() {
    currentFrame = currentFrame < frameCount - 1 ? currentFrame + 1 : 0;
    Invalidate();
}
