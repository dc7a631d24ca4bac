#pragma once

#include "Zentrovia/controls/CControls.h"

// Frame-strip animation driven by host timer 500: one frame further on every tick, back to 0 after the last.
class CAnimation : public CControls {
public:
    static constexpr unsigned kTimerId = 500;

    void OnCreate() override;
    void Draw(QPainter& surface) override;
    void OnTimer() override;

    int currentFrame = 0;
    int frameCount = 2;
};
