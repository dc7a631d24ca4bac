#pragma once

#include <vector>

#include "Zentrovia/controls/CControls.h"

// Image check button. Buttons that list each other in `links` form a group in which exactly the last
// clicked one is checked; a button with no links toggles.
class CCheckButtonEx : public CControls {
public:
    void Draw(QPainter& surface) override;
    // Runs the check rule on every release of a press that began on the button, before its command.
    void OnLButtonUp(unsigned flags, int x, int y) override;
    // Checking clears the group's other members; unchecking a group member only sticks when another
    // member is checked; a lone button ignores SetChecked(false).
    void SetChecked(bool value);

    bool noHoverFrame = false;
    bool isChecked = false;
    std::vector<CCheckButtonEx*> links;

private:
    static bool AnyChecked(const std::vector<CCheckButtonEx*>& buttons);
};
