#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>

// The three frames of a button strip, in strip order. For a check button the third frame is "checked".
enum class ButtonFrame { Normal = 0, Hover = 1, Pressed = 2 };

using FramePainter = std::function<void(QPainter& painter, const QRect& frame, ButtonFrame state)>;

// A horizontal strip of the three frames, each exactly frameSize, drawn one after another.
QImage MakeButtonStrip(QSize frameSize, const FramePainter& paintFrame);

// A bevelled graphite key face: raised when normal, lit when hovered, sunken with a red rim when pressed.
void DrawKeyFace(QPainter& painter, const QRectF& face, ButtonFrame state, qreal radius);

// The colour that a button's label or glyph takes in each frame.
QColor LabelColor(ButtonFrame state);

// A key with a centred caption.
QImage MakeTextButton(QSize frameSize, const QString& label, qreal pixelSize);

// A check key: caption plus a small lamp that lights red in the checked frame.
QImage MakeCheckButton(QSize frameSize, const QString& label, qreal pixelSize);
