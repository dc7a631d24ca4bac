#pragma once

#include <QRectF>
#include <QString>
#include <array>

#include "Zentrovia/controls/CControls.h"

// Vertical bar that fills from the bottom in proportion to `value`, with the value's number just above the
// fill and a scale of five numbers beside the bar.
class CProgressbar : public CControls {
public:
    void Draw(QPainter& surface) override;
    // The bar, the value's number above its fill and the scale.
    platform::WindowRect PaintedRect() const override;

    // Shows `newValue`, repainting only when it differs from the value shown.
    void SetValue(int newValue);

    // Puts the five scale labels at x, for a bar that spans y 73 to 329 of its host.
    void SetScaleX(float x);
    // Range 0..maximum, labelled at 0, 25, 50, 75 and 100 per cent; repaints only when the range changes.
    void SetScaleMax(int maximum);

    std::array<QRectF, 5> scaleRects{};
    std::array<QString, 5> scaleTexts{};
    int maxValue = 100;
    int minValue = 0;
    int value = 0;  // written by the owner, shown at the next composition; SetValue repaints

private:
    // The top of the fill: a value beyond the range fills beyond the bar.
    int FillTop() const;
};
