#include "Zentrovia/controls/CProgressbar.h"

#include <QPainter>
#include <algorithm>

#include "Zentrovia/controls/SkinText.h"

namespace {

constexpr QRgb kFillColor = 0xCCC80000;
constexpr QRgb kTextColor = 0xCCFFFFFF;
constexpr double kTextPoints = 7;
// The value's number sits in a band this high just above the fill, this much wider than the bar each side.
constexpr int kValueTextHeight = 10;
constexpr int kValueTextOverhang = 10;

}  // namespace

using platform::WindowRect;

int CProgressbar::FillTop() const {
    const int range = maxValue - minValue;
    // An empty range draws no fill rather than dividing by zero.
    const float ratio = range == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(range);
    return rect.bottom - static_cast<int>(static_cast<float>(rect.Height()) * ratio);
}

void CProgressbar::Draw(QPainter& surface) {
    const int fillTop = FillTop();
    surface.fillRect(QRect(rect.left, fillTop, rect.Width(), rect.bottom - fillTop),
                     QColor::fromRgba(kFillColor));
    DrawSkinText(surface,
                 QRectF(rect.left - kValueTextOverhang, fillTop - kValueTextHeight,
                        rect.Width() + 2 * kValueTextOverhang, kValueTextHeight),
                 QString::number(value), kTextPoints, kTextColor, Qt::AlignHCenter);
    for (std::size_t i = 0; i < scaleRects.size(); ++i) {
        DrawSkinText(surface, scaleRects[i], scaleTexts[i], kTextPoints, kTextColor, Qt::AlignHCenter);
    }
}

WindowRect CProgressbar::PaintedRect() const {
    const int fillTop = FillTop();
    QRectF painted(QPointF(rect.left - kValueTextOverhang, std::min(rect.top, fillTop) - kValueTextHeight),
                   QPointF(rect.right + kValueTextOverhang, std::max(rect.bottom, fillTop)));
    for (const QRectF& label : scaleRects) painted |= label;
    const QRect outer = painted.toAlignedRect();
    return WindowRect{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
}

void CProgressbar::SetValue(int newValue) {
    if (newValue == value) return;
    Invalidate();  // where the old fill and number were
    value = newValue;
    Invalidate();
}

void CProgressbar::SetScaleX(float x) {
    constexpr std::array<float, 5> kLabelTops = {319, 255, 192, 132, 69};
    for (std::size_t i = 0; i < scaleRects.size(); ++i) scaleRects[i] = QRectF(x, kLabelTops[i], 30, 10);
}

void CProgressbar::SetScaleMax(int maximum) {
    constexpr std::array<double, 5> kShares = {0, 0.25, 0.5, 0.75, 1};
    std::array<QString, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::number(static_cast<int>(maximum * kShares[i]));
    if (minValue == 0 && maxValue == maximum && scaleTexts == texts) return;
    Invalidate();
    minValue = 0;
    maxValue = maximum;
    scaleTexts = texts;
    Invalidate();
}
