#include "ButtonStrip.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include "SkinPainter.h"
#include "SkinStyle.h"

QImage MakeButtonStrip(QSize frameSize, const FramePainter& paintFrame) {
    QImage strip = NewSkinImage(QSize(frameSize.width() * 3, frameSize.height()));
    QPainter painter(&strip);
    PrepareSkinPainter(painter);
    for (int index = 0; index < 3; ++index) {
        const QRect frame(QPoint(index * frameSize.width(), 0), frameSize);
        painter.save();
        painter.setClipRect(frame);  // no frame may bleed into its neighbour
        paintFrame(painter, frame, static_cast<ButtonFrame>(index));
        painter.restore();
    }
    return strip;
}

void DrawKeyFace(QPainter& painter, const QRectF& face, ButtonFrame state, qreal radius) {
    painter.save();
    const QRectF outline = face.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    switch (state) {
        case ButtonFrame::Normal:
            fill.setColorAt(0.0, QColor(74, 77, 83));
            fill.setColorAt(0.5, QColor(48, 50, 54));
            fill.setColorAt(1.0, QColor(33, 34, 37));
            break;
        case ButtonFrame::Hover:
            fill.setColorAt(0.0, QColor(96, 99, 106));
            fill.setColorAt(0.5, QColor(64, 66, 71));
            fill.setColorAt(1.0, QColor(44, 45, 49));
            break;
        case ButtonFrame::Pressed:
            fill.setColorAt(0.0, QColor(22, 22, 24));
            fill.setColorAt(0.6, QColor(40, 18, 18));
            fill.setColorAt(1.0, QColor(62, 14, 12));
            break;
    }
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(outline, radius, radius);

    painter.setBrush(Qt::NoBrush);
    const QRectF inner = outline.adjusted(1, 1, -1, -1);
    const qreal innerRadius = qMax<qreal>(0.0, radius - 1);
    if (state == ButtonFrame::Pressed) {
        painter.setPen(QPen(SkinColor::kAccent, 1.0));
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    } else {
        // Bevel: light top edge, darker lower edge.
        QLinearGradient bevel(face.topLeft(), face.bottomLeft());
        bevel.setColorAt(0.0, QColor(255, 255, 255, state == ButtonFrame::Hover ? 70 : 46));
        bevel.setColorAt(0.5, QColor(255, 255, 255, 8));
        bevel.setColorAt(1.0, QColor(0, 0, 0, 60));
        painter.setPen(QPen(QBrush(bevel), 1.0));
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }
    if (state == ButtonFrame::Hover) {
        // A thin red underline marks the key under the mouse.
        painter.setPen(Qt::NoPen);
        painter.setBrush(SkinColor::kAccent);
        painter.drawRect(
            QRectF(face.left() + radius + 1, face.bottom() - 3, face.width() - 2 * radius - 2, 1));
    }
    painter.restore();
}

QColor LabelColor(ButtonFrame state) {
    switch (state) {
        case ButtonFrame::Normal: return SkinColor::kText;
        case ButtonFrame::Hover: return SkinColor::kTextBright;
        case ButtonFrame::Pressed: return SkinColor::kAccentBright;
    }
    return SkinColor::kText;
}

namespace {
void DrawLabel(QPainter& painter, const QRect& box, const QString& label, qreal pixelSize,
               ButtonFrame state) {
    const QRect shifted = state == ButtonFrame::Pressed ? box.translated(0, 1) : box;
    const qreal spacing = box.width() < 40 ? 0.0 : 0.8;  // tiny keys need every pixel for their digits
    DrawSkinText(painter, shifted.translated(0, 1), label, pixelSize, QColor(0, 0, 0, 150), Qt::AlignCenter,
                 spacing);
    DrawSkinText(painter, shifted, label, pixelSize, LabelColor(state), Qt::AlignCenter, spacing);
}

void DrawLamp(QPainter& painter, const QPointF& centre, qreal radius, bool lit) {
    painter.save();
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    QRadialGradient glow(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    if (lit) {
        glow.setColorAt(0.0, QColor(255, 150, 130));
        glow.setColorAt(0.4, SkinColor::kAccentBright);
        glow.setColorAt(1.0, SkinColor::kAccentDeep);
    } else {
        glow.setColorAt(0.0, QColor(92, 80, 80));
        glow.setColorAt(1.0, QColor(30, 26, 26));
    }
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
    if (lit) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 40, 20, 60));
        painter.drawEllipse(centre, radius + 2, radius + 2);
    }
    painter.restore();
}
}  // namespace

QImage MakeTextButton(QSize frameSize, const QString& label, qreal pixelSize) {
    return MakeButtonStrip(frameSize, [&](QPainter& painter, const QRect& frame, ButtonFrame state) {
        DrawKeyFace(painter, frame, state, 4);
        DrawLabel(painter, frame, label, pixelSize, state);
    });
}

QImage MakeCheckButton(QSize frameSize, const QString& label, qreal pixelSize) {
    return MakeButtonStrip(frameSize, [&](QPainter& painter, const QRect& frame, ButtonFrame state) {
        DrawKeyFace(painter, frame, state, 4);
        const qreal lampRadius = qMin<qreal>(3.5, frame.height() / 6.0);
        const QPointF lamp(frame.left() + 6 + lampRadius, frame.center().y() + 0.5);
        DrawLamp(painter, lamp, lampRadius, state == ButtonFrame::Pressed);
        const QRect text = frame.adjusted(int(2 * lampRadius) + 6, 0, 0, 0);
        DrawLabel(painter, text, label, pixelSize, state);
    });
}
