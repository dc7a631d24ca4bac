#pragma once

#include <QRgb>

#include "Zentrovia/controls/CControls.h"

// Drawn text label; owners set colour, alignment and size after construction.
class CStaticText : public CControls {
public:
    enum Alignment { Near = 0, Centre = 1, Far = 2 };

    void Draw(QPainter& surface) override;

    QRgb textColor = 0xFF000000;
    int alignment = Centre;
    double fontSize = 8;
};
