#pragma once

#include "Zentrovia/controls/CControls.h"

// One entry of the drop-down column of CMenuList: a text of the list, drawn over the list's gradient, with a
// tinted background while the mouse is over it or presses it.
class CMenuItem : public CControls {
public:
    void Draw(QPainter& surface) override;

    // The item now offers the list's text `stringIndex`, which reads `text`.
    void ShowString(int stringIndex, const QString& text) {
        stringIndex_ = stringIndex;
        captionText = text;
    }
    int StringIndex() const { return stringIndex_; }

private:
    int stringIndex_ = 0;
};
