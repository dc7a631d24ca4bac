#include "Zentrovia/controls/SkinText.h"

#include <QPainter>
#include <cmath>

#include "platform/SkinFontResource.h"

QFont SkinFont(double points) {
    QFont font(platform::SkinFontFamily());
    const QString style = platform::SkinFontStyle();
    if (!style.isEmpty()) font.setStyleName(style);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    return font;
}

void DrawSkinText(QPainter& surface, const QRectF& box, const QString& text, double points, QRgb argb,
                  Qt::Alignment horizontal) {
    surface.save();
    surface.setClipRect(box, Qt::IntersectClip);
    surface.setFont(SkinFont(points));
    surface.setPen(QColor::fromRgba(argb));
    surface.drawText(box, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), text);
    surface.restore();
}
