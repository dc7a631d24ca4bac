#include "Zentrovia/controls/CSuperSliders.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Zentrovia/controls/SkinImageCache.h"

using namespace platform;

namespace {

// The track reacts to presses a little beyond its drawn end.
constexpr int kTrackHitRight = 263;

}  // namespace

void CSuperSliders::OnCreate() {
    trackLeft = 13;
    trackTop = 15;
    trackRight = 254;
    trackBottom = 24;
    thumbLeft = 13;
    thumbTop = 11;
    thumbRight = 22;
    thumbBottom = 26;
    thumbRect = WindowRect{rect.left + thumbLeft, rect.top + thumbTop, rect.left + thumbRight,
                           rect.top + thumbBottom};
    const int l = rect.left;
    const int t = rect.top;
    const int r = rect.right;
    leftArrow.CreateIn(host, this, kLeftArrowId, childNoLoad, l + 3, t + 13, l + 15, t + 25, QString(),
                       QStringLiteral("ImageRes/lockset_arrowleft.png"));
    rightArrow.CreateIn(host, this, kRightArrowId, childNoLoad, l + 262, t + 13, l + 274, t + 25, QString(),
                        QStringLiteral("ImageRes/lockset_arrowright.png"));
    valueLabel.CreateIn(host, kLabelId, false, r - 35, t - 24, r, t - 6,
                        QString::number(static_cast<int>(value)), QString());
    valueLabel.textColor = 0xFFFF0000;
    valueLabel.alignment = CStaticText::Centre;
    valueLabel.fontSize = 10;
    captionLabel.CreateIn(host, kLabelId, false, l - 8, t - 20, l + 200, t - 2, QStringLiteral("m_scTitle"),
                          QString());
    captionLabel.textColor = 0xFFB4B4B4;
    captionLabel.alignment = CStaticText::Near;
    captionLabel.fontSize = 10;
}

int CSuperSliders::FilledPixels() const {
    const float range = maximum - minimum;
    // An empty range (a card may report one) draws an empty track.
    if (range == 0.0f) return 0;
    return static_cast<int>((value - minimum) / range * static_cast<float>(trackRight - trackLeft));
}

void CSuperSliders::PlaceThumb() {
    const int left = rect.left + thumbLeft + FilledPixels();
    const int top = rect.top + thumbTop;
    thumbRect = WindowRect{left, top, left + (thumbRight - thumbLeft), top + (thumbBottom - thumbTop)};
}

void CSuperSliders::Draw(QPainter& surface) {
    const int filled = FilledPixels();
    const QImage track = SkinImageCache::Load(imagePath);
    if (!track.isNull() && filled > 0) {
        surface.drawImage(QPoint(rect.left + trackLeft, rect.top + trackTop), track,
                          QRect(0, 0, filled, trackBottom - trackTop));
    }
    PlaceThumb();
    const QImage thumb = SkinImageCache::Load(thumbPath);
    if (!thumb.isNull()) {
        surface.drawImage(QPoint(thumbRect.left, thumbRect.top), thumb,
                          QRect(0, 0, thumbRect.Width(), thumbRect.Height()));
    }
}

float CSuperSliders::ValueAtPointer(int x) const {
    const float range = maximum - minimum;
    const float trackLength = static_cast<float>(trackRight - trackLeft);
    const float offset = static_cast<float>(x - rect.left - trackLeft);
    if (DirectPositioning()) return std::trunc(minimum + std::trunc(offset / trackLength * range));
    // Whole steps need a step and a range to divide by.
    if (range == 0.0f || step == 0.0f) return minimum;
    return std::trunc(offset / (trackLength * step / range)) * step + minimum;
}

void CSuperSliders::OnLButtonDown(unsigned, int x, int y) {
    if (thumbRect.Contains(x, y)) {
        dragging = true;
        return;
    }
    const WindowRect trackHit{rect.left + trackLeft, rect.top + trackTop, rect.left + kTrackHitRight,
                              rect.top + trackBottom};
    if (!trackHit.Contains(x, y)) return;
    if (DirectPositioning()) {
        const float range = maximum - minimum;
        const float offset = static_cast<float>(x - rect.left - trackLeft);
        SetValue(minimum + std::trunc(offset / static_cast<float>(trackRight - trackLeft) * range));
    } else if (x >= thumbRect.right) {
        SetValue(value + step);
    } else if (x < thumbRect.left) {
        SetValue(value - step);
    } else {
        return;
    }
    NotifyHost();
}

void CSuperSliders::OnMouseMove(unsigned, int x, int) {
    if (!dragging) return;
    const float newValue = ValueAtPointer(x);
    if (newValue == value) return;
    SetValue(newValue);
    NotifyHost();
}

void CSuperSliders::OnLButtonUp(unsigned flags, int x, int) {
    dragging = false;
    if (flags != ControlPartnerMessage) return;
    float change = 0.0f;
    switch (x) {
        case kLeftArrowId: change = -step; break;
        case kRightArrowId: change = step; break;
        case kAddOneId: change = 1; break;
        case kAddFiveId: change = 5; break;
        case kAddTenId: change = 10; break;
        case kSubtractOneId: change = -1; break;
        case kSubtractFiveId: change = -5; break;
        case kSubtractTenId: change = -10; break;
        default: return;
    }
    SetValue(value + change);
    NotifyHost();
}

void CSuperSliders::SetEnabled(bool value) {
    enabled = value;
    leftArrow.SetEnabled(value);
    rightArrow.SetEnabled(value);
    valueLabel.SetEnabled(value);
    captionLabel.SetEnabled(value);
}

void CSuperSliders::SetValue(float newValue) {
    value = newValue;
    if (!(value > minimum)) {
        value = minimum;
    } else if (!(value < maximum)) {
        value = maximum;
    }
    valueLabel.captionText = QString::number(static_cast<int>(value));
    PlaceThumb();
    Invalidate();
    valueLabel.Invalidate();
}

WindowRect CSuperSliders::PaintedRect() const {
    // At the maximum the thumb has moved the track's length from where it starts.
    const int reach = thumbRight + (trackRight - trackLeft);
    return WindowRect{rect.left, rect.top, std::max(rect.right, rect.left + reach),
                      std::max(rect.bottom, rect.top + std::max(trackBottom, thumbBottom))};
}

void CSuperSliders::SetRange(float newMinimum, float newMaximum) {
    if (newMaximum < newMinimum) return;
    maximum = newMaximum;
    minimum = newMinimum;
    SetValue(newMinimum);
}

void CSuperSliders::NotifyHost() const { host->PostMessage(WM_COMMAND, MakeWParam(controlId, 1), 0); }
