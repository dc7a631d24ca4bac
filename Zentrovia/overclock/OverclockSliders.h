#pragma once

#include <QString>

#include "Zentrovia/controls/CSuperSliders.h"
#include "Zentrovia/controls/ControlPlacement.h"
#include "Zentrovia/controls/SkinImageCache.h"

// Places a slider of the clock or voltage window with its thumb; `childNoLoad` leaves its buttons' images
// to their first paint.
inline void PlaceSlider(CSuperSliders& slider, ControlHost* host, const ControlPlacement& placement,
                        const char* thumb, bool childNoLoad) {
    slider.thumbPath = QString::fromUtf8(thumb);
    SkinImageCache::Load(slider.thumbPath);
    slider.childNoLoad = childNoLoad;
    CreateAt(slider, host, placement);
}
