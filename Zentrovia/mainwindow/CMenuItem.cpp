#include "Zentrovia/mainwindow/CMenuItem.h"

#include <QPainter>

#include "Zentrovia/controls/SkinText.h"

namespace {

constexpr double kTextPoints = 10;
constexpr QRgb kActiveBackground = 0xB4B46464;
constexpr QRgb kHoveredText = 0xFFFF6400;
constexpr QRgb kPressedText = 0xFF0064FF;
constexpr QRgb kIdleText = 0xBCBCBCBC;

}  // namespace

void CMenuItem::Draw(QPainter& surface) {
    const QRectF box(rect.left, rect.top, rect.Width(), rect.Height());
    QRgb textColor = kIdleText;
    if (hovered || buttonDown) {
        surface.fillRect(box, QColor::fromRgba(kActiveBackground));
        textColor = hovered ? kHoveredText : kPressedText;
    }
    DrawSkinText(surface, box, captionText, kTextPoints, textColor, Qt::AlignHCenter);
}
