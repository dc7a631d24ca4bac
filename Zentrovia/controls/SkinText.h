#pragma once

#include <QFont>
#include <QRectF>
#include <QRgb>
#include <QString>

class QPainter;

// The skin font at a size in points (96 dots per inch, as the skin was laid out).
QFont SkinFont(double points);

// Draws one text of the skin inside `box`, clipped to it, vertically centred, in the skin font.
void DrawSkinText(QPainter& surface, const QRectF& box, const QString& text, double points, QRgb argb,
                  Qt::Alignment horizontal);
