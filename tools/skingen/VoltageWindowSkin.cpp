#include <QPainter>

#include "SkinOutput.h"
#include "SkinPainter.h"
#include "SkinParts.h"
#include "SkinStyle.h"
#include "SliderSkin.h"

namespace {
const QSize kWindowSize(366, 288);
const int kSliderLeft = 54;
const int kOverVoltageTop = 42;
const int kMinimumTop = 190;

// The sliders' captions sit right under the top edge, so the window's name goes into a band at the bottom.
QImage DrawBackground() {
    QImage image = NewSkinImage(kWindowSize);
    QPainter painter(&image);
    PrepareSkinPainter(painter);
    const QRect body(QPoint(0, 0), kWindowSize);
    DrawWindowBody(painter, body, 14);

    DrawCard(painter, QRect(44, kOverVoltageTop + 2, 293, 88));  // the caption sits above the card
    DrawSliderBed(painter, kSliderLeft, kOverVoltageTop);
    DrawSkinText(painter, QRect(54, 97, 150, 27), QStringLiteral("Over-voltage"), 12, SkinColor::kText,
                 Qt::AlignLeft | Qt::AlignVCenter);
    DrawCard(painter, QRect(44, kMinimumTop + 2, 293, 40));
    DrawSliderBed(painter, kSliderLeft, kMinimumTop);

    DrawEngravedHLine(painter, 20, kWindowSize.width() - 20, 248);
    DrawSkinText(painter, QRect(26, 252, 200, 30), QStringLiteral("VOLTAGE"), 14, SkinColor::kText,
                 Qt::AlignLeft | Qt::AlignVCenter, 1.5);
    DrawSkinText(painter, QRect(140, 252, kWindowSize.width() - 166, 30), QStringLiteral("mV"), 12,
                 SkinColor::kTextDim, Qt::AlignRight | Qt::AlignVCenter);
    return image;
}
}  // namespace

void WriteVoltageWindowSkin(SkinOutput& output) { output.Save("voltagesetdlg_main.png", DrawBackground()); }
