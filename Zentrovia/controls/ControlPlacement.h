#pragma once

// A window's layout as data: for each drawn control its command id, its rectangle in the window and its
// image. A window keeps one table of these and creates every control from it.

#include "Zentrovia/controls/CControls.h"
#include "platform/WindowRect.h"

struct ControlPlacement {
    unsigned id;
    platform::WindowRect rect;
    const char* image;
};

// Creates `control` in `host` where the placement says; `noLoad` as for CControls::CreateIn.
inline void CreateAt(CControls& control, ControlHost* host, const ControlPlacement& placement,
                     bool noLoad = false) {
    const platform::WindowRect& r = placement.rect;
    control.CreateIn(host, placement.id, noLoad, r.left, r.top, r.right, r.bottom, QString(),
                     placement.image);
}
