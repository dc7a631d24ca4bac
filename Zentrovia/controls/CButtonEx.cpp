#include "Zentrovia/controls/CButtonEx.h"

#include "Zentrovia/controls/SkinText.h"

void CButtonEx::Draw(QPainter& surface) {
    DrawStripFrame(surface, hovered ? 1 : (buttonDown ? 2 : 0));
    if (captionText.isEmpty()) return;
    DrawSkinText(surface, QRectF(rect.left, rect.top, rect.Width(), rect.Height()), captionText, 10,
                 0xCCC80000, Qt::AlignHCenter);
}
