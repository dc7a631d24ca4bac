#include <QPainter>

#include "EyeAnimation.h"
#include "SkinOutput.h"
#include "SkinParts.h"

namespace {
// The hicolor theme's 128 x 128 size; the eye is the main window's, in its first frame.
constexpr int kIconSide = 128;
const QSize kEyeFrame(174, 148);
}  // namespace

// The desktop entry's icon: the main window's eye on a transparent square.
void WriteApplicationIcon(SkinOutput& output) {
    const QImage eye = MakeEyeStrip(kEyeFrame, 1).copy(QRect(QPoint(0, 0), kEyeFrame));
    const QImage fitted = eye.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.drawImage((kIconSide - fitted.width()) / 2, (kIconSide - fitted.height()) / 2, fitted);
    painter.end();
    output.Save("zentrovia.png", icon);
}
