/*
 * The low-level painting helpers that every window of the skin builds on. NewSkinImage gives a
 * transparent premultiplied canvas and PrepareSkinPainter turns on smoothing. The Draw functions
 * then paint onto that canvas, usually the window body first, with bands, cards, wells, lines and
 * text over it. Each helper that changes pen, brush, clip or render hints wraps its work in save
 * and restore, so callers can mix them in any order.
 */
#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainterPath>

#include "SkinStyle.h"

QImage NewSkinImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void PrepareSkinPainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {
QPainterPath RoundedPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}
}  // namespace

void DrawWindowBody(QPainter& painter, const QRect& body, int radius) {
    painter.save();
    // Moving in half a pixel puts the 1-px outline on pixel centres, so for a body at x 0 the
    // stroke covers exactly column 0 and nothing outside it.
    const QRectF outer = QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, SkinColor::kPanelTop);
    fill.setColorAt(0.45, SkinColor::kPanelTop.darker(125));
    fill.setColorAt(1.0, SkinColor::kPanelBottom);
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    painter.setBrush(fill);
    painter.drawPath(RoundedPath(outer, radius));

    // Fine brushed texture: faint horizontal lines every other pixel.
    painter.setClipPath(RoundedPath(outer.adjusted(1, 1, -1, -1), radius - 1));
    painter.setPen(QPen(QColor(255, 255, 255, 6), 1.0));
    // Starting at top + 2 and stepping 2 skips the outline rows: for a body 440 px high the lines
    // fall on rows 2, 4, ... 438, and the 0.5 offset makes each one fill a single whole row.
    for (int y = body.top() + 2; y < body.bottom(); y += 2)
        painter.drawLine(QPointF(body.left(), y + 0.5), QPointF(body.right() + 1, y + 0.5));
    // Clipping is dropped before the highlight is stroked along the clip edge, or the outer half
    // of that stroke would be cut away.
    painter.setClipping(false);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(SkinColor::kHighlight, 1.0));
    painter.drawPath(RoundedPath(outer.adjusted(1, 1, -1, -1), radius - 1));
    painter.restore();
}

void DrawTitleBand(QPainter& painter, const QRect& body, int radius, int height, const QString& title,
                   int titleLeft) {
    painter.save();
    const QRectF inner = QRectF(body).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setClipPath(RoundedPath(inner, radius - 1));
    const QRect band(body.left(), body.top(), body.width(), height);
    QLinearGradient fill(band.topLeft(), band.bottomLeft());
    fill.setColorAt(0.0, SkinColor::kTitleTop);
    fill.setColorAt(1.0, SkinColor::kTitleBottom);
    painter.fillRect(band, fill);
    painter.setClipping(false);

    // The red rule, fading out towards both ends, with a dark line under it.
    QLinearGradient rule(band.left(), 0, band.right(), 0);
    // Both ends are fully transparent and the accent holds from 15 % to 85 % of the width, so for
    // a band spanning x 0 to 474 the rule is solid from about x 71 to x 403.
    rule.setColorAt(0.0, QColor(200, 0, 0, 0));
    rule.setColorAt(0.15, SkinColor::kAccent);
    rule.setColorAt(0.85, SkinColor::kAccent);
    rule.setColorAt(1.0, QColor(200, 0, 0, 0));
    // The rule takes the first row under the band (band.bottom() + 1 equals top + height) and the
    // dark line the row after; both are inset 2 px from the sides.
    painter.fillRect(QRect(band.left() + 2, band.bottom() + 1, band.width() - 4, 1), rule);
    painter.fillRect(QRect(band.left() + 2, band.bottom() + 2, band.width() - 4, 1), QColor(0, 0, 0, 120));

    // titleLeft is an x in the image, not an offset from body.left().
    const QRect titleBox(titleLeft, band.top(), band.width() - titleLeft, height);
    // A translucent black copy one pixel lower, drawn first, gives the caption an engraved shadow.
    DrawSkinText(painter, titleBox.translated(0, 1), title, 14, QColor(0, 0, 0, 160),
                 Qt::AlignLeft | Qt::AlignVCenter, 1.5);
    DrawSkinText(painter, titleBox, title, 14, SkinColor::kText, Qt::AlignLeft | Qt::AlignVCenter, 1.5);
    painter.restore();
}

void DrawCard(QPainter& painter, const QRect& card) {
    painter.save();
    const QRectF outline = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0.0, QColor(255, 255, 255, 14));
    fill.setColorAt(1.0, QColor(0, 0, 0, 40));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.0));
    painter.drawRoundedRect(outline, 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 4, 4);
    painter.restore();
}

void DrawWell(QPainter& painter, const QRect& well) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient fill(well.topLeft(), well.bottomLeft());
    fill.setColorAt(0.0, SkinColor::kWell);
    fill.setColorAt(1.0, SkinColor::kWell.lighter(160));
    painter.fillRect(well, fill);
    // The shadow lines lie on the well's own top row and left column, and the light edges sit one
    // pixel outside it, below and to the right; the right edge is one row taller so it also covers
    // the bottom-right corner.
    painter.fillRect(QRect(well.left(), well.top(), well.width(), 1), QColor(0, 0, 0, 200));
    painter.fillRect(QRect(well.left(), well.top(), 1, well.height()), QColor(0, 0, 0, 140));
    painter.fillRect(QRect(well.left(), well.bottom() + 1, well.width(), 1), QColor(255, 255, 255, 36));
    painter.fillRect(QRect(well.right() + 1, well.top(), 1, well.height() + 1), QColor(255, 255, 255, 24));
    painter.restore();
}

void DrawEngravedHLine(QPainter& painter, int x1, int x2, int y) {
    // The width is x2 - x1, so column x2 itself is left unpainted; no save is needed because
    // fillRect leaves pen and brush untouched.
    painter.fillRect(QRect(x1, y, x2 - x1, 1), QColor(0, 0, 0, 150));
    painter.fillRect(QRect(x1, y + 1, x2 - x1, 1), QColor(255, 255, 255, 20));
}

void DrawSkinText(QPainter& painter, const QRect& box, const QString& text, qreal pixelSize,
                  const QColor& color, int alignment, qreal letterSpacing) {
    painter.save();
    QFont font = SkinFont(pixelSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, alignment, text);
    painter.restore();
}
