#pragma once

#include "Zentrovia/controls/CControls.h"

// Image button: frame 0 normal, 1 hovered, 2 pressed of a three-frame strip; an optional red caption.
class CButtonEx : public CControls {
public:
    void Draw(QPainter& surface) override;
};
