#include <QPainter>
#include <QPainterPath>

#include "ButtonStrip.h"
#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"
#include "SliderSkin.h"

namespace {
const QSize kWindowSize(379, 671);
const int kSliderLeft = 54;
const int kCardLeft = 44;
const int kCardRight = 337;

struct SliderCard {
    int sliderTop;
    int cardBottom;  // the card also holds the keys under some sliders
};
// GPU clock, memory clock, fan, power target, temperature target.
const SliderCard kCards[] = {{55, 108}, {160, 213}, {266, 358}, {399, 434}, {506, 587}};

// The power and temperature cards are joined on the right by a bracket that the link toggle sits on.
void DrawLinkBracket(QPainter& painter) {
    painter.save();
    const qreal x = 348.5;
    QPainterPath bracket;
    bracket.moveTo(kCardRight, 416.5);
    bracket.lineTo(x - 3, 416.5);
    bracket.quadTo(x, 416.5, x, 420);
    bracket.lineTo(x, 519);
    bracket.quadTo(x, 522.5, x - 3, 522.5);
    bracket.lineTo(kCardRight, 522.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 3.0));
    painter.drawPath(bracket);
    painter.setPen(QPen(SkinColor::kTextDim, 1.0));
    painter.drawPath(bracket);
    painter.restore();
}

// The voltage tab on the left edge opens a window further left; a groove guides the eye to it.
void DrawVoltageTabGroove(QPainter& painter) { DrawWell(painter, QRect(19, 173, 23, 97)); }

QImage DrawBackground() {
    QImage image = NewSkinImage(kWindowSize);
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    const QRect body(4, 0, kWindowSize.width() - 8, kWindowSize.height());
    DrawWindowBody(painter, body, 16);
    // The first slider's value sits high, so this band is shallower than the other windows'.
    DrawTitleBand(painter, body, 16, 27, QStringLiteral("CLOCK SETTINGS"), 68);
    for (const SliderCard& card : kCards) {
        // The slider's caption and value sit above its card, like a heading.
        const int cardTop = card.sliderTop + 2;
        DrawCard(painter, QRect(kCardLeft, cardTop, kCardRight - kCardLeft, card.cardBottom - cardTop));
        DrawSliderBed(painter, kSliderLeft, card.sliderTop);
    }
    DrawSkinText(painter, QRect(54, 553, 150, 27), QStringLiteral("Temperature priority"), 12,
                 SkinColor::kText, Qt::AlignLeft | Qt::AlignVCenter);
    DrawLinkBracket(painter);
    DrawVoltageTabGroove(painter);
    DrawEngravedHLine(painter, 30, kWindowSize.width() - 30, 630);
    DrawSkinText(painter, QRect(46, 636, 66, 16), QStringLiteral("PROFILE"), 11, SkinColor::kTextDim,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    return image;
}

// A chain link: broken and grey when off, closed and red when linked (the checked frame).
QImage MakeLinkToggle() {
    return MakeButtonStrip(QSize(13, 27), [](QPainter& painter, const QRect& frame, ButtonFrame state) {
        const bool linked = state == ButtonFrame::Pressed;
        const QColor colour = linked ? SkinColor::kAccentBright : LabelColor(state);
        const QRectF upper(frame.left() + 3, frame.top() + 2, 7, 11);
        const QRectF lower(frame.left() + 3, frame.top() + 14, 7, 11);
        const QRectF lowerShifted = linked ? lower.translated(0, -3) : lower.translated(0, 1);
        for (const QRectF& ring : {upper, lowerShifted}) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0, 0, 0, 180), 3.2));
            painter.drawRoundedRect(ring, 3.5, 3.5);
            painter.setPen(QPen(colour, 1.6));
            painter.drawRoundedRect(ring, 3.5, 3.5);
        }
    });
}

// The tall tab that opens the voltage window: a lamp on top and the caption running upwards.
QImage MakeVoltageTab() {
    return MakeButtonStrip(QSize(19, 93), [](QPainter& painter, const QRect& frame, ButtonFrame state) {
        DrawKeyFace(painter, frame, state, 4);
        const QPointF lamp(frame.center().x() + 0.5, frame.top() + 9.5);
        painter.setPen(QPen(SkinColor::kOutline, 1.0));
        painter.setBrush(state == ButtonFrame::Pressed ? SkinColor::kAccentBright : QColor(60, 52, 52));
        painter.drawEllipse(lamp, 3, 3);
        painter.save();
        painter.translate(frame.left() + frame.width() / 2.0, frame.top() + 18 + (frame.height() - 18) / 2.0);
        painter.rotate(-90);
        const QRect text(-(frame.height() - 18) / 2, -frame.width() / 2, frame.height() - 18, frame.width());
        DrawSkinText(painter, text, QStringLiteral("VOLTAGE"), 11, LabelColor(state), Qt::AlignCenter, 1);
        painter.restore();
    });
}
}  // namespace

void WriteClockWindowSkin(SkinOutput& output) {
    output.Save("lockset_main.png", DrawBackground());
    const QSize wideKey(80, 27);
    output.Save("lockset_apply.png", MakeTextButton(wideKey, QStringLiteral("APPLY"), 12));
    output.Save("lockset_default.png", MakeTextButton(wideKey, QStringLiteral("DEFAULT"), 12));
    output.Save("lockset_cancel.png", MakeTextButton(wideKey, QStringLiteral("CANCEL"), 12));
    output.Save("lockset_no.png", MakeCheckButton(QSize(52, 27), QStringLiteral("ON"), 12));
    output.Save("lockset_off.png", MakeCheckButton(QSize(52, 27), QStringLiteral("OFF"), 12));
    output.Save("lockset_auto.png", MakeCheckButton(QSize(78, 27), QStringLiteral("AUTO"), 12));
    output.Save("lockset_manual.png", MakeCheckButton(QSize(77, 27), QStringLiteral("MANUAL"), 12));
    output.Save("lockset_userdefine.png", MakeCheckButton(QSize(78, 27), QStringLiteral("CURVE"), 12));
    output.Save("lockset_link.png", MakeLinkToggle());
    output.Save("lockset_voltage.png", MakeVoltageTab());
    const QSize digitKey(17, 16);
    output.Save("lockset_one.png", MakeTextButton(digitKey, QStringLiteral("1"), 11));
    output.Save("lockset_two.png", MakeTextButton(digitKey, QStringLiteral("2"), 11));
    output.Save("lockset_three.png", MakeTextButton(digitKey, QStringLiteral("3"), 11));
    output.Save("lockset_save.png", MakeTextButton(QSize(50, 16), QStringLiteral("SAVE"), 10.5));
}
