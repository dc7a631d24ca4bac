#include "GlyphButtons.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <functional>

#include "ButtonStrip.h"
#include "SkinStyle.h"

namespace {
using GlyphPainter = std::function<void(QPainter& painter, const QPointF& centre, qreal size)>;

// The round backing: nothing when idle (the glyph sits on the panel), a grey disc under the mouse,
// a sunken red disc when pressed.
void DrawGlyphDisc(QPainter& painter, const QPointF& centre, qreal radius, ButtonFrame state) {
    if (state == ButtonFrame::Normal) return;
    QRadialGradient fill(centre - QPointF(0, radius / 2), radius * 1.6);
    if (state == ButtonFrame::Hover) {
        fill.setColorAt(0.0, QColor(110, 113, 120));
        fill.setColorAt(1.0, QColor(40, 42, 46));
    } else {
        fill.setColorAt(0.0, QColor(150, 10, 6));
        fill.setColorAt(1.0, QColor(52, 0, 0));
    }
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(state == ButtonFrame::Pressed ? SkinColor::kAccent : QColor(255, 255, 255, 50), 1.0));
    painter.drawEllipse(centre, radius - 1, radius - 1);
}

QImage MakeGlyphButton(QSize frameSize, const GlyphPainter& glyph) {
    return MakeButtonStrip(frameSize, [&](QPainter& painter, const QRect& frame, ButtonFrame state) {
        const QPointF centre = QRectF(frame).center();
        const qreal radius = qMin(frame.width(), frame.height()) / 2.0 - 3.0;
        DrawGlyphDisc(painter, centre, radius, state);
        const qreal size = radius * 0.9;
        // Shadow first, so the glyph reads on any part of the panel.
        painter.setPen(QPen(QColor(0, 0, 0, 170), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        glyph(painter, centre + QPointF(0, 1), size);
        const QColor colour = state == ButtonFrame::Normal ? SkinColor::kText : SkinColor::kTextBright;
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        glyph(painter, centre, size);
    });
}
}  // namespace

QImage MakeCloseButton(QSize frameSize) {
    return MakeGlyphButton(frameSize, [](QPainter& painter, const QPointF& c, qreal size) {
        const qreal d = size * 0.5;
        painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    });
}

QImage MakeMinimiseButton(QSize frameSize) {
    return MakeGlyphButton(frameSize, [](QPainter& painter, const QPointF& c, qreal size) {
        const qreal d = size * 0.55;
        painter.drawLine(c + QPointF(-d, d * 0.6), c + QPointF(d, d * 0.6));
    });
}

QImage MakeSettingsButton(QSize frameSize) {
    return MakeGlyphButton(frameSize, [](QPainter& painter, const QPointF& c, qreal size) {
        // A gear: eight teeth around a ring with a hole.
        const qreal outer = size * 0.75;
        const qreal inner = size * 0.5;
        QPainterPath gear;
        for (int tooth = 0; tooth < 8; ++tooth) {
            for (int corner = 0; corner < 4; ++corner) {
                const qreal angle = qDegreesToRadians(tooth * 45.0 + (corner - 1.5) * 9.0);
                const qreal r = (corner == 0 || corner == 3) ? inner + 0.5 : outer;
                const QPointF p = c + QPointF(r * qCos(angle), r * qSin(angle));
                if (tooth == 0 && corner == 0)
                    gear.moveTo(p);
                else
                    gear.lineTo(p);
            }
        }
        gear.closeSubpath();
        painter.drawPath(gear);
        painter.drawEllipse(c, size * 0.2, size * 0.2);
    });
}
