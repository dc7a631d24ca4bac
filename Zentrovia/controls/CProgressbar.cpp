#include "Zentrovia/controls/CProgressbar.h"

#include <QPainter>

#include "Zentrovia/controls/SkinText.h"

namespace {

constexpr QRgb kFillColor = 0xCCC80000;
constexpr QRgb kTextColor = 0xCCFFFFFF;
constexpr double kTextPoints = 7;

}  // namespace

void CProgressbar::Draw(QPainter& surface) {
    const int range = maxValue - minValue;
    // An empty range draws no fill rather than dividing by zero.
    const float ratio = range == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(range);
    const int fillHeight = static_cast<int>(static_cast<float>(rect.Height()) * ratio);
    const int fillTop = rect.bottom - fillHeight;
    surface.fillRect(QRect(rect.left, fillTop, rect.Width(), fillHeight), QColor::fromRgba(kFillColor));
    DrawSkinText(surface, QRectF(rect.left - 10, fillTop - 10, rect.Width() + 20, 10), QString::number(value),
                 kTextPoints, kTextColor, Qt::AlignHCenter);
    for (std::size_t i = 0; i < scaleRects.size(); ++i) {
        DrawSkinText(surface, scaleRects[i], scaleTexts[i], kTextPoints, kTextColor, Qt::AlignHCenter);
    }
}

void CProgressbar::SetScaleX(float x) {
    constexpr std::array<float, 5> kLabelTops = {319, 255, 192, 132, 69};
    for (std::size_t i = 0; i < scaleRects.size(); ++i) scaleRects[i] = QRectF(x, kLabelTops[i], 30, 10);
}

void CProgressbar::SetScaleMax(int maximum) {
    minValue = 0;
    maxValue = maximum;
    constexpr std::array<double, 5> kShares = {0, 0.25, 0.5, 0.75, 1};
    for (std::size_t i = 0; i < scaleTexts.size(); ++i) {
        scaleTexts[i] = QString::number(static_cast<int>(maximum * kShares[i]));
    }
}
