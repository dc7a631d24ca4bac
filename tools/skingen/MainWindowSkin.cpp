#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <vector>

#include "ButtonStrip.h"
#include "EyeAnimation.h"
#include "GlyphButtons.h"
#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"

namespace {
const QSize kWindowSize(475, 440);
const QRect kEye(149, 132, 174, 148);
const QRect kLeftBar(51, 73, 10, 256);
const QRect kRightBar(415, 73, 10, 256);
const int kLeftScaleX = 74;
const int kRightScaleX = 372;
const int kScaleLabelY[] = {319, 255, 192, 132, 69};  // where the bars draw their five labels, 10 px high
const QSize kBottomButton(194, 28);
const int kRadius = 18;

// The round bezel the eye sits in: a turned metal ring with engraved tick marks around a dark well.
void DrawEyeBezel(QPainter& painter) {
    const QPointF centre = QRectF(kEye).center();
    const qreal outer = 102;
    const qreal inner = 90;

    QLinearGradient metal(centre - QPointF(outer, outer), centre + QPointF(outer, outer));
    metal.setColorAt(0.0, QColor(104, 108, 114));
    metal.setColorAt(0.5, QColor(46, 48, 52));
    metal.setColorAt(1.0, QColor(20, 21, 23));
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    painter.setBrush(metal);
    painter.drawEllipse(centre, outer, outer);

    QRadialGradient well(centre, inner);
    well.setColorAt(0.0, QColor(44, 10, 10));
    well.setColorAt(0.55, QColor(20, 14, 15));
    well.setColorAt(1.0, QColor(6, 6, 7));
    painter.setBrush(well);
    painter.drawEllipse(centre, inner, inner);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    painter.drawEllipse(centre, inner + 1, inner + 1);

    // Ticks every 10 degrees, longer and red every 90.
    for (int degrees = 0; degrees < 360; degrees += 10) {
        const qreal angle = qDegreesToRadians(qreal(degrees));
        const QPointF direction(qCos(angle), qSin(angle));
        const bool major = degrees % 90 == 0;
        painter.setPen(QPen(major ? SkinColor::kAccent : QColor(0, 0, 0, 150), major ? 2.0 : 1.0));
        painter.drawLine(centre + direction * (inner + 3), centre + direction * (outer - (major ? 2 : 5)));
    }
}

// The sunken track of one quick-sight bar with its scale ticks; the bar draws its own fill and numbers.
void DrawBarTrack(QPainter& painter, const QRect& bar, int tickFrom, int tickTo) {
    DrawWell(painter, bar.adjusted(-2, -2, 2, 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int step = 0; step <= 20; ++step) {
        const int y = bar.bottom() - (bar.height() - 1) * step / 20;
        const bool major = step % 5 == 0;
        const int length = major ? qAbs(tickTo - tickFrom) : qAbs(tickTo - tickFrom) / 2;
        const int x = tickFrom < tickTo ? tickFrom : tickFrom - length;
        painter.fillRect(QRect(x, y, length, 1), major ? SkinColor::kTextDim : QColor(90, 93, 98));
    }
    painter.restore();
}

QImage DrawBackground() {
    QImage image = NewSkinImage(kWindowSize);
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    const QRect body(QPoint(0, 0), kWindowSize);
    DrawWindowBody(painter, body, kRadius);
    DrawTitleBand(painter, body, kRadius, 34, QStringLiteral("ZENTROVIA"), 24);

    DrawEyeBezel(painter);
    DrawBarTrack(painter, kLeftBar, kLeftBar.right() + 4, kLeftBar.right() + 11);
    DrawBarTrack(painter, kRightBar, kRightBar.left() - 4, kRightBar.left() - 11);
    // The scale numbers come from the bars; mark their column with a faint plate.
    for (int x : {kLeftScaleX, kRightScaleX}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRoundedRect(
            QRectF(x - 1, kScaleLabelY[4] - 3, 32, kScaleLabelY[0] - kScaleLabelY[4] + 16), 3, 3);
    }

    DrawEngravedHLine(painter, 24, kWindowSize.width() - 24, 344);
    DrawCard(painter, QRect(24, 350, kWindowSize.width() - 48, 82));
    return image;
}

// One of the four wide keys under the eye.
QImage MakeBottomButton(const QString& label) { return MakeTextButton(kBottomButton, label, 13); }

struct ControlImage {
    const char* name;
    QRect rect;
    QImage image;  // a strip whose first frame is the idle look
};

// The drawn controls of the main window, in the order the window creates them.
std::vector<ControlImage> MainWindowControls() {
    return {
        {"main_eye.png", kEye, MakeEyeStrip(kEye.size(), 13)},
        {"main_close.png", QRect(420, 2, 30, 30), MakeCloseButton(QSize(30, 30))},
        {"main_min.png", QRect(390, 2, 30, 30), MakeMinimiseButton(QSize(30, 30))},
        {"main_set.png", QRect(360, 2, 30, 30), MakeSettingsButton(QSize(30, 30))},
        {"main_clock.png", QRect(QPoint(33, 357), kBottomButton),
         MakeCheckButton(kBottomButton, QStringLiteral("CLOCK LOCK"), 13)},
        {"main_gpu.png", QRect(QPoint(249, 357), kBottomButton),
         MakeBottomButton(QStringLiteral("GPU INFO"))},
        {"main_custmize.png", QRect(QPoint(33, 395), kBottomButton),
         MakeBottomButton(QStringLiteral("OVERCLOCK"))},
        {"main_monitor.png", QRect(QPoint(249, 395), kBottomButton),
         MakeBottomButton(QStringLiteral("MONITOR"))},
    };
}

// The bars are handed these images but draw only their fill; the files exist because the window names them.
QImage DrawBarImage() {
    QImage image = NewSkinImage(kLeftBar.size());
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, kLeftBar.height());
    fill.setColorAt(0.0, SkinColor::kAccentBright);
    fill.setColorAt(1.0, SkinColor::kAccentDeep);
    painter.fillRect(image.rect(), fill);
    return image;
}
}  // namespace

void WriteMainWindowSkin(SkinOutput& output) {
    output.Save("main.png", DrawBackground());
    for (const ControlImage& control : MainWindowControls()) output.Save(control.name, control.image);
    const QImage bar = DrawBarImage();
    output.Save("main_probarleft.png", bar);
    output.Save("main_probargight.png", bar);
}

QImage ComposeMainWindow() {
    QImage picture = DrawBackground();
    QPainter painter(&picture);
    for (const ControlImage& control : MainWindowControls())
        painter.drawImage(control.rect.topLeft(), control.image, QRect(QPoint(0, 0), control.rect.size()));
    return picture;
}
