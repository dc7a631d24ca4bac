#include "Zentrovia/controls/CStaticText.h"

#include "Zentrovia/controls/SkinText.h"

void CStaticText::Draw(QPainter& surface) {
    if (captionText.isEmpty()) return;
    const Qt::Alignment horizontal =
        alignment == Near ? Qt::AlignLeft : (alignment == Far ? Qt::AlignRight : Qt::AlignHCenter);
    DrawSkinText(surface, QRectF(rect.left, rect.top, rect.Width(), rect.Height()), captionText, fontSize,
                 textColor, horizontal);
}
