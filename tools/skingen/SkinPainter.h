#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

// Drawing pieces shared by every window of the skin.

// A fully transparent image of the given size, ready for QPainter.
QImage NewSkinImage(QSize size);

// Antialiased painter on an image, with smooth image scaling.
void PrepareSkinPainter(QPainter& painter);

// A graphite window body: vertical gradient, crisp dark outline and a 1-px inner highlight.
// Everything outside the rounded rectangle stays transparent, which gives the window its shape.
void DrawWindowBody(QPainter& painter, const QRect& body, int radius);

// A darker title band across the top of a window body, with its caption and a red rule below it.
void DrawTitleBand(QPainter& painter, const QRect& body, int radius, int height, const QString& title,
                   int titleLeft);

// A slightly raised card that groups the controls of one setting.
void DrawCard(QPainter& painter, const QRect& card);

// A sunken well: dark fill, shadow on top, light edge below (for tracks, bars and plot areas).
void DrawWell(QPainter& painter, const QRect& well);

// A 1-px engraved line (dark over light), horizontal or vertical.
void DrawEngravedHLine(QPainter& painter, int x1, int x2, int y);

// Text drawn in the skin font; captions in capitals read better with a little letter spacing.
void DrawSkinText(QPainter& painter, const QRect& box, const QString& text, qreal pixelSize,
                  const QColor& color, int alignment, qreal letterSpacing = 0);
