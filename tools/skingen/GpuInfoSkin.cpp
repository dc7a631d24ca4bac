#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <iterator>

#include "ButtonStrip.h"
#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"

namespace {
const QSize kWindowSize(475, 238);
const QRect kBody(0, 0, 446, 236);  // centred under the main window, which sits 15 px further left
const int kFirstRowTop = 76;
const int kRowHeight = 19;
const int kLeftNamesRight = 86;    // the left column's values start at x 90
const int kRightNamesRight = 229;  // the right column's values start at x 234
const QSize kSelector(217, 22);
const int kSelectorEar = 17;  // the drop-down column is narrower than its header by this much on each side

// The window shows only the values; the names of the facts are part of the picture, row by row.
const char* const kLeftNames[] = {"Memory Size", "Memory Type", "GPU Clock", "Base Clock", "Driver"};
const char* const kRightNames[] = {"Bus Width", "Bandwidth", "Memory Clock", "Max Mem Offset", "BIOS"};

QImage DrawBackground() {
    QImage image = NewSkinImage(kWindowSize);
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    DrawWindowBody(painter, kBody, 14);
    DrawSkinText(painter, QRect(20, 18, 85, 22), QStringLiteral("GPU"), 13, SkinColor::kText,
                 Qt::AlignRight | Qt::AlignVCenter, 1.5);
    DrawEngravedHLine(painter, 16, kBody.right() - 15, 54);

    const int rows = int(std::size(kLeftNames));
    DrawCard(painter, QRect(6, kFirstRowTop - 8, kBody.width() - 12, rows * kRowHeight + 16));
    for (int row = 0; row < rows; ++row) {
        const int top = kFirstRowTop + row * kRowHeight;
        if (row % 2 == 0)
            painter.fillRect(QRect(9, top, kBody.width() - 18, kRowHeight), QColor(255, 255, 255, 10));
        DrawSkinText(painter, QRect(10, top, kLeftNamesRight - 10, kRowHeight), kLeftNames[row], 11,
                     SkinColor::kTextDim, Qt::AlignRight | Qt::AlignVCenter);
        DrawSkinText(painter, QRect(120, top, kRightNamesRight - 120, kRowHeight), kRightNames[row], 11,
                     SkinColor::kTextDim, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Thin red markers between each name and its value.
    for (int row = 0; row < rows; ++row) {
        const int middle = kFirstRowTop + row * kRowHeight + kRowHeight / 2;
        painter.fillRect(QRect(kLeftNamesRight + 1, middle - 3, 1, 7), SkinColor::kAccent);
        painter.fillRect(QRect(kRightNamesRight + 2, middle - 3, 1, 7), SkinColor::kAccent);
    }
    return image;
}

// The sunken field of the drop-down header: near black, so that the list's red caption stands out on it.
void DrawSelectorField(QPainter& painter, const QRect& frame, ButtonFrame state) {
    const QRectF outline = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0.0, QColor(6, 6, 7));
    fill.setColorAt(1.0, state == ButtonFrame::Hover ? QColor(40, 30, 31) : QColor(24, 24, 27));
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(outline, 4, 4);
    painter.setBrush(Qt::NoBrush);
    const QColor rim = state == ButtonFrame::Pressed ? SkinColor::kAccent
                       : state == ButtonFrame::Hover ? QColor(255, 255, 255, 60)
                                                     : QColor(255, 255, 255, 28);
    painter.setPen(QPen(rim, 1.0));
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 3, 3);
}

// The drop-down header: a sunken field whose caption the list draws, with a chip mark in the left ear and
// the drop-down arrow in the right one.
QImage MakeSelectorHeader() {
    return MakeButtonStrip(kSelector, [](QPainter& painter, const QRect& frame, ButtonFrame state) {
        DrawSelectorField(painter, frame, state);
        const QColor glyph = LabelColor(state);
        const QPointF arrowCentre(frame.right() + 1 - kSelectorEar / 2.0, frame.center().y() + 1.5);
        QPainterPath arrow;
        arrow.moveTo(arrowCentre + QPointF(-4, -2.5));
        arrow.lineTo(arrowCentre + QPointF(4, -2.5));
        arrow.lineTo(arrowCentre + QPointF(0, 2.5));
        arrow.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(glyph);
        painter.drawPath(arrow);

        const QRectF chip(frame.left() + 4.5, frame.center().y() - 3.5, 8, 8);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(glyph, 1.0));
        painter.drawRect(chip);
        painter.fillRect(chip.adjusted(2, 2, -2, -2), SkinColor::kAccent);

        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int x : {frame.left() + kSelectorEar, frame.right() + 1 - kSelectorEar}) {
            painter.fillRect(QRect(x, frame.top() + 4, 1, frame.height() - 8), QColor(0, 0, 0, 150));
            painter.fillRect(QRect(x + 1, frame.top() + 4, 1, frame.height() - 8), QColor(255, 255, 255, 25));
        }
    });
}
}  // namespace

void WriteGpuInfoSkin(SkinOutput& output) {
    output.Save("gpuinfo_main.png", DrawBackground());
    output.Save("gpuinfo_vantorel.png", MakeSelectorHeader());
    output.Save("gpuinfo_back.png", MakeTextButton(QSize(102, 21), QStringLiteral("BACK"), 11.5));
}
