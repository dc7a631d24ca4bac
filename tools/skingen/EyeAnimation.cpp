#include "EyeAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <numbers>

#include "SkinPainter.h"
#include "SkinStyle.h"

namespace {
// The almond outline of the eye: two arcs meeting at the corners.
QPainterPath AlmondPath(const QPointF& centre, qreal halfWidth, qreal halfHeight) {
    QPainterPath path;
    const QPointF left = centre - QPointF(halfWidth, 0);
    const QPointF right = centre + QPointF(halfWidth, 0);
    path.moveTo(left);
    path.cubicTo(centre + QPointF(-halfWidth * 0.45, -halfHeight * 1.33),
                 centre + QPointF(halfWidth * 0.45, -halfHeight * 1.33), right);
    path.cubicTo(centre + QPointF(halfWidth * 0.45, halfHeight * 1.33),
                 centre + QPointF(-halfWidth * 0.45, halfHeight * 1.33), left);
    path.closeSubpath();
    return path;
}

void DrawIris(QPainter& painter, const QPointF& centre, qreal radius, qreal pupilRadius, qreal ringTurn) {
    QRadialGradient iris(centre, radius);
    iris.setColorAt(0.0, QColor(255, 90, 40));
    iris.setColorAt(0.35, QColor(230, 20, 8));
    iris.setColorAt(0.8, QColor(150, 0, 0));
    iris.setColorAt(1.0, QColor(40, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(iris);
    painter.drawEllipse(centre, radius, radius);

    // Fine radial fibres give the iris its texture.
    for (int fibre = 0; fibre < 48; ++fibre) {
        const qreal angle = qDegreesToRadians(fibre * 7.5);
        const QPointF direction(qCos(angle), qSin(angle));
        painter.setPen(QPen(QColor(fibre % 2 ? 255 : 60, fibre % 2 ? 120 : 0, 0, 70), 1.0));
        painter.drawLine(centre + direction * (pupilRadius + 1.5), centre + direction * (radius - 2));
    }

    // An aperture ring of twelve segments that turns one twelfth per loop.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 200, 180, 120), 1.4, Qt::SolidLine, Qt::FlatCap));
    const qreal ring = radius * 0.78;
    for (int segment = 0; segment < 12; ++segment) {
        const qreal startDegrees = segment * 30.0 + ringTurn;
        painter.drawArc(QRectF(centre - QPointF(ring, ring), QSizeF(2 * ring, 2 * ring)),
                        qRound(startDegrees * 16), 18 * 16);
    }

    QRadialGradient pupil(centre, pupilRadius);
    pupil.setColorAt(0.0, QColor(0, 0, 0));
    pupil.setColorAt(0.85, QColor(8, 0, 0));
    pupil.setColorAt(1.0, QColor(60, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(pupil);
    painter.drawEllipse(centre, pupilRadius, pupilRadius);

    // Catch-lights.
    painter.setBrush(QColor(255, 255, 255, 210));
    painter.drawEllipse(centre + QPointF(-radius * 0.35, -radius * 0.4), 3.2, 2.6);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(centre + QPointF(radius * 0.3, radius * 0.32), 1.6, 1.4);
}

void DrawEyeFrame(QPainter& painter, const QRectF& frame, qreal phase) {
    const QPointF centre = frame.center();
    const qreal halfWidth = frame.width() / 2 - 8;
    const qreal halfHeight = frame.height() * 0.3;
    const QPainterPath almond = AlmondPath(centre, halfWidth, halfHeight);

    // Red aura around the eye, strongest when the pupil is narrowest.
    const qreal pulse = 0.5 + 0.5 * qCos(2 * std::numbers::pi * phase);
    QRadialGradient aura(centre, halfWidth);
    aura.setColorAt(0.0, QColor(220, 0, 0, int(70 + 50 * pulse)));
    aura.setColorAt(0.6, QColor(200, 0, 0, int(25 + 20 * pulse)));
    aura.setColorAt(1.0, QColor(200, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(aura);
    painter.drawEllipse(centre, halfWidth, halfWidth * frame.height() / frame.width() * 1.1);

    // Eyeball: dark graphite, brighter in the middle.
    QRadialGradient ball(centre - QPointF(0, halfHeight * 0.3), halfWidth * 0.9);
    ball.setColorAt(0.0, QColor(86, 88, 94));
    ball.setColorAt(0.7, QColor(38, 39, 43));
    ball.setColorAt(1.0, QColor(12, 12, 14));
    painter.setBrush(ball);
    painter.drawPath(almond);

    painter.save();
    painter.setClipPath(almond);
    const qreal irisRadius = halfHeight * 0.95;
    const QPointF irisCentre = centre + QPointF(halfWidth * 0.2 * qSin(2 * std::numbers::pi * phase), 0);
    const qreal pupilRadius = irisRadius * (0.34 + 0.1 * (1 - pulse));
    DrawIris(painter, irisCentre, irisRadius, pupilRadius, 30.0 * phase);
    // Shadow of the upper lid over the ball.
    QLinearGradient lidShadow(centre - QPointF(0, halfHeight * 1.1), centre);
    lidShadow.setColorAt(0.0, QColor(0, 0, 0, 170));
    lidShadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setBrush(lidShadow);
    painter.setPen(Qt::NoPen);
    painter.drawRect(frame);
    painter.restore();

    // Lids: a crisp red line over a dark one.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 3.0));
    painter.drawPath(almond);
    painter.setPen(QPen(SkinColor::kAccent, 1.2));
    painter.drawPath(almond);
}
}  // namespace

QImage MakeEyeStrip(QSize frameSize, int frameCount) {
    QImage strip = NewSkinImage(QSize(frameSize.width() * frameCount, frameSize.height()));
    QPainter painter(&strip);
    PrepareSkinPainter(painter);
    for (int index = 0; index < frameCount; ++index) {
        const QRect frame(QPoint(index * frameSize.width(), 0), frameSize);
        painter.save();
        painter.setClipRect(frame);
        DrawEyeFrame(painter, frame, qreal(index) / frameCount);
        painter.restore();
    }
    return strip;
}
