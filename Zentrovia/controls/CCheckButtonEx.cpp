#include "Zentrovia/controls/CCheckButtonEx.h"

#include <algorithm>

#include "Zentrovia/controls/SkinText.h"

void CCheckButtonEx::Draw(QPainter& surface) {
    DrawStripFrame(surface, !noHoverFrame && hovered ? 1 : (isChecked ? 2 : 0));
    if (captionText.isEmpty()) return;
    DrawSkinText(surface, QRectF(rect.left, rect.top, rect.Width(), rect.Height()), captionText, 10,
                 0xFFFF6400, Qt::AlignHCenter);
}

bool CCheckButtonEx::AnyChecked(const std::vector<CCheckButtonEx*>& buttons) {
    return std::any_of(buttons.begin(), buttons.end(), [](const CCheckButtonEx* b) { return b->isChecked; });
}

void CCheckButtonEx::OnLButtonUp(unsigned, int, int) {
    if (!isChecked) {
        isChecked = true;
        for (CCheckButtonEx* other : links) {
            if (!other->links.empty()) other->isChecked = !AnyChecked(other->links);
            other->Invalidate();
        }
    } else {
        isChecked = links.empty() ? false : !AnyChecked(links);
    }
}

void CCheckButtonEx::SetChecked(bool value) {
    if (value) {
        isChecked = true;
        for (CCheckButtonEx* other : links) other->SetChecked(false);
    } else if (!links.empty()) {
        isChecked = !AnyChecked(links);
    }
    Invalidate();
}
