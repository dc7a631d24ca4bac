#include <QPainter>

#include "GlyphButtons.h"
#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"

namespace {
const QSize kWindowSize(379, 672);
const int kGraphLeft = 55;
const int kGraphWidth = 248;
const int kGraphHeight = 81;
const int kGraphTops[] = {73, 213, 363, 503};

// One graph's card: its plot well, and room above for the caption and min/max labels, left for the limits
// and right for the latest value (the graph places those labels itself).
void DrawGraphCard(QPainter& painter, int top) {
    DrawCard(painter, QRect(18, top - 26, 344, kGraphHeight + 37));
    DrawWell(painter, QRect(kGraphLeft - 1, top - 1, kGraphWidth + 2, kGraphHeight + 2));
    // The latest value sits beside the plot's middle: mark it with a small red pointer.
    const int middle = top + kGraphHeight / 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(SkinColor::kAccent);
    const QPointF pointer[] = {{kGraphLeft + kGraphWidth + 2.0, middle + 0.5},
                               {kGraphLeft + kGraphWidth + 6.0, middle - 3.5},
                               {kGraphLeft + kGraphWidth + 6.0, middle + 4.5}};
    painter.drawPolygon(pointer, 3);
    painter.restore();
}

QImage DrawBackground() {
    QImage image = NewSkinImage(kWindowSize);
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    const QRect body(8, 0, kWindowSize.width() - 8, kWindowSize.height());
    DrawWindowBody(painter, body, 16);
    DrawTitleBand(painter, body, 16, 32, QStringLiteral("HARDWARE MONITOR"), 28);
    for (int top : kGraphTops) DrawGraphCard(painter, top);
    DrawEngravedHLine(painter, 30, kWindowSize.width() - 22, 612);
    DrawSkinText(painter, QRect(8, 618, kWindowSize.width() - 8, 40), QStringLiteral("ZENTROVIA"), 13,
                 SkinColor::kTextDim, Qt::AlignCenter, 4);
    return image;
}
}  // namespace

void WriteMonitorWindowSkin(SkinOutput& output) {
    output.Save("monitor_main.png", DrawBackground());
    // The close key is shared with the clock window, which names the same file.
    output.Save("lockset_close.png", MakeCloseButton(QSize(30, 30)));
}
