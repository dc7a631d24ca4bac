#include "Zentrovia/controls/CSuperSlidersStepping.h"

void CSuperSlidersStepping::OnCreate() {
    const int l = rect.left;
    const int t = rect.top;
    subFive.CreateIn(host, this, kSubtractFiveId, childNoLoad, l + 13, t + 29, l + 32, t + 48, QString(),
                     QStringLiteral("ImageRes/lockset_subfive.png"));
    subTen.CreateIn(host, this, kSubtractTenId, childNoLoad, l + 38, t + 29, l + 61, t + 48, QString(),
                    QStringLiteral("ImageRes/lockset_subten.png"));
    addFive.CreateIn(host, this, kAddFiveId, childNoLoad, l + 243, t + 29, l + 262, t + 48, QString(),
                     QStringLiteral("ImageRes/lockset_addfive.png"));
    addTen.CreateIn(host, this, kAddTenId, childNoLoad, l + 218, t + 29, l + 242, t + 48, QString(),
                    QStringLiteral("ImageRes/lockset_addten.png"));
    CSuperSliders::OnCreate();
}

void CSuperSlidersStepping::SetEnabled(bool value) {
    CSuperSliders::SetEnabled(value);
    for (CButtonEx* button : {&addFive, &addTen, &subFive, &subTen}) button->SetEnabled(value);
}
