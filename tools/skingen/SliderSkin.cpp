/*
 * Builds the clock window's slider pieces from the SliderGeometry constants. DrawSliderBed paints
 * the sunken track and its ticks onto a window background at a given origin, while the fill,
 * thumb, arrow keys and step keys become separate images. The arrows and step keys go through
 * MakeButtonStrip, which calls the drawing callback once per button state.
 */
#include "SliderSkin.h"

#include <QLinearGradient>
#include <QPainterPath>

#include "ButtonStrip.h"
#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"

using namespace SliderGeometry;

void DrawSliderBed(QPainter& painter, int left, int top) {
    DrawWell(painter, QRect(left + kTrackLeft, top + kTrackTop, kTrackWidth, kTrackHeight));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int tick = 0; tick <= 10; ++tick) {
        // Integer division spreads 11 ticks from the track's first column to its last; a 201-px
        // track would put them every 20 px. Ticks 0, 5 and 10 are longer and lighter.
        const int x = left + kTrackLeft + tick * (kTrackWidth - 1) / 10;
        // Starting 2 px below the track leaves one clear row under the well's light bottom edge.
        painter.fillRect(QRect(x, top + kTrackTop + kTrackHeight + 2, 1, tick % 5 == 0 ? 4 : 2),
                         tick % 5 == 0 ? SkinColor::kTextDim : QColor(80, 83, 88));
    }
    painter.restore();
}

namespace {
// The filled part of the track: a glossy red bar with fine vertical grooves.
QImage DrawTrackFill() {
    QImage image = NewSkinImage(QSize(kTrackWidth, kTrackHeight));
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, kTrackHeight);
    fill.setColorAt(0.0, QColor(255, 110, 90));
    fill.setColorAt(0.25, QColor(235, 24, 10));
    fill.setColorAt(0.7, QColor(170, 0, 0));
    fill.setColorAt(1.0, QColor(96, 0, 0));
    painter.fillRect(image.rect(), fill);
    // One-pixel grooves every 4 px, starting at x 3, stop one row short of the top and bottom,
    // where the highlight and shadow lines are drawn next.
    for (int x = 3; x < kTrackWidth; x += 4)
        painter.fillRect(QRect(x, 1, 1, kTrackHeight - 2), QColor(0, 0, 0, 40));
    painter.fillRect(QRect(0, 0, kTrackWidth, 1), QColor(255, 255, 255, 60));
    painter.fillRect(QRect(0, kTrackHeight - 1, kTrackWidth, 1), QColor(0, 0, 0, 110));
    return image;
}

// The thumb: a small brushed-metal grip with a red index line.
QImage DrawThumb() {
    QImage image = NewSkinImage(QSize(kThumbWidth, kThumbHeight));
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    QLinearGradient metal(0, 0, kThumbWidth, 0);
    metal.setColorAt(0.0, QColor(214, 216, 220));
    metal.setColorAt(0.5, QColor(150, 153, 160));
    metal.setColorAt(1.0, QColor(80, 82, 88));
    painter.setPen(QPen(SkinColor::kOutline, 1.0));
    painter.setBrush(metal);
    // The half-pixel inset keeps the outline on the image's edge pixels.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kThumbWidth - 1, kThumbHeight - 1), 2, 2);
    // Antialiasing is off so the index stays a sharp 1-px line, 3 px clear of each end.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(kThumbWidth / 2, 3, 1, kThumbHeight - 6), SkinColor::kAccent);
    return image;
}

// Arrow keys at both ends of the track: a bare triangle that lights on hover and turns red when pressed.
QImage MakeArrow(bool pointsLeft) {
    return MakeButtonStrip(QSize(12, 12),
                           [pointsLeft](QPainter& painter, const QRect& frame, ButtonFrame state) {
                               // Within the 12-px frame the triangle spans 2.5 to 9.5 across and 2
                               // to 10 down, with its tip at mid height on the chosen side.
                               const QRectF box = QRectF(frame).adjusted(2.5, 2, -2.5, -2);
                               QPainterPath arrow;
                               const qreal tip = pointsLeft ? box.left() : box.right();
                               const qreal base = pointsLeft ? box.right() : box.left();
                               arrow.moveTo(tip, box.center().y());
                               arrow.lineTo(base, box.top());
                               arrow.lineTo(base, box.bottom());
                               arrow.closeSubpath();
                               painter.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
                               painter.setBrush(LabelColor(state));
                               painter.drawPath(arrow);
                           });
}

// The small keys under a clock slider.
QImage MakeStepKey(int width, const QString& label) { return MakeTextButton(QSize(width, 19), label, 10.5); }
}  // namespace

// SkinOutput::Save only records a failure, so all eight files are attempted even when one of them
// cannot be written.
void WriteSliderSkin(SkinOutput& output) {
    output.Save("lockset_sliderfill.png", DrawTrackFill());
    output.Save("lockset_slider.png", DrawThumb());
    output.Save("lockset_arrowleft.png", MakeArrow(true));
    output.Save("lockset_arrowright.png", MakeArrow(false));
    output.Save("lockset_subfive.png", MakeStepKey(19, QStringLiteral("-5")));
    output.Save("lockset_subten.png", MakeStepKey(23, QStringLiteral("-10")));
    output.Save("lockset_addfive.png", MakeStepKey(19, QStringLiteral("+5")));
    output.Save("lockset_addten.png", MakeStepKey(24, QStringLiteral("+10")));
}
