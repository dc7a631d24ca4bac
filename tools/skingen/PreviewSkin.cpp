#include <QPainter>

#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"

namespace {
const QSize kPreviewSize(256, 240);
}

// The skin's thumbnail for the settings: the main window at half size on an opaque panel (the page copies
// the picture without blending).
void WriteSkinPreview(SkinOutput& output) {
    QImage preview(kPreviewSize, QImage::Format_ARGB32_Premultiplied);
    preview.fill(SkinColor::kPanelBottom);
    QPainter painter(&preview);
    PrepareSkinPainter(painter);
    DrawWell(painter, preview.rect().adjusted(1, 1, -2, -2));

    const QImage window = ComposeMainWindow();
    const QImage small = window.scaled(window.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint origin((kPreviewSize.width() - small.width()) / 2, 2);
    painter.drawImage(origin, small);
    DrawSkinText(painter, QRect(0, origin.y() + small.height(), kPreviewSize.width(), 18),
                 QStringLiteral("Interface 1"), 11, SkinColor::kText, Qt::AlignCenter, 1);
    painter.end();
    output.Save("Browse1.png", preview.convertToFormat(QImage::Format_RGB32));
}
