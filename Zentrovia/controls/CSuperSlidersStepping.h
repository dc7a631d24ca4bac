#pragma once

#include "Zentrovia/controls/CSuperSliders.h"

// Slider with four buttons under the track that move the value by -5, -10, +10 and +5.
class CSuperSlidersStepping : public CSuperSliders {
public:
    void OnCreate() override;
    void SetEnabled(bool value) override;

    CButtonEx addFive;
    CButtonEx addTen;
    CButtonEx subFive;
    CButtonEx subTen;
};
