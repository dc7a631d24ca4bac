#pragma once

// A window's layout as data: for each drawn control its command id, its rectangle in the window and its
// image. A window keeps one table of these and creates every control from it.

#include "Zentrovia/controls/CControls.h"
#include "platform/WindowRect.h"

struct ControlPlacement {
    unsigned id;
    platform::WindowRect rect;
    const char* image;
    bool noLoad = false;  // as for CControls::CreateIn: the image is decoded at the first paint
};

// Creates `control` in `host` where the placement says.
inline void CreateAt(CControls& control, ControlHost* host, const ControlPlacement& placement) {
    const platform::WindowRect& r = placement.rect;
    control.CreateIn(host, placement.id, placement.noLoad, r.left, r.top, r.right, r.bottom, QString(),
                     placement.image);
}
