#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"

namespace {
const QSize kFrameSize(96, 12);
const int kFrameCount = 8;
const int kStripePeriod = 16;  // one loop moves the stripes by exactly one period

// A sunken trough with red diagonal stripes that march to the right. The frames are opaque: a GIF has
// only one-bit transparency, and the updater draws the picture over its own window background.
QImage DrawProgressFrame(int index) {
    QImage image(kFrameSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(SkinColor::kPanelBottom);
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    const QRect trough = image.rect().adjusted(1, 1, -1, -1);
    DrawWell(painter, trough.adjusted(0, 0, -1, -1));

    const QRectF bar = QRectF(trough).adjusted(2, 2, -3, -3);
    QPainterPath barPath;
    barPath.addRoundedRect(bar, 2, 2);
    QLinearGradient body(bar.topLeft(), bar.bottomLeft());
    body.setColorAt(0.0, QColor(240, 40, 24));
    body.setColorAt(1.0, QColor(120, 0, 0));
    painter.fillPath(barPath, body);

    painter.save();
    painter.setClipPath(barPath);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    const qreal shift = qreal(index) * kStripePeriod / kFrameCount;
    for (qreal x = bar.left() - 2 * kStripePeriod + shift; x < bar.right() + kStripePeriod;
         x += kStripePeriod) {
        QPainterPath stripe;
        stripe.moveTo(x, bar.bottom());
        stripe.lineTo(x + bar.height(), bar.top());
        stripe.lineTo(x + bar.height() + kStripePeriod / 2.0, bar.top());
        stripe.lineTo(x + kStripePeriod / 2.0, bar.bottom());
        stripe.closeSubpath();
        painter.drawPath(stripe);
    }
    painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 1), QColor(255, 255, 255, 70));
    painter.restore();
    return image;
}
}  // namespace

bool WriteUpdaterFrames(const QString& framesFolder) {
    const QDir folder(framesFolder);
    for (int index = 0; index < kFrameCount; ++index) {
        const QString path = folder.filePath(QString("progress_%1.png").arg(index, 2, 10, QChar('0')));
        if (!DrawProgressFrame(index).convertToFormat(QImage::Format_RGB32).save(path, "PNG")) {
            QTextStream(stderr) << "skingen: cannot write " << path << "\n";
            return false;
        }
    }
    return true;
}
