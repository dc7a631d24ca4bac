#pragma once

// The voltage window's layout: its size, its place beside the clock window, and its four drawn controls in
// creation order.

#include "Zentrovia/controls/ControlPlacement.h"
#include "Zentrovia/overclock/ClockWindowLayout.h"

namespace voltagelayout {

inline constexpr int kWidth = 366;
inline constexpr int kHeight = 288;
// Its left edge lies this far left of the clock window's left edge, and its top this far below its top.
inline constexpr int kLeftOfClockWindow = 353;
inline constexpr int kBelowClockWindowTop = 78;

enum : unsigned { kOnButton = 0, kOffButton = 1, kPlainSlider = 2000 };

enum ControlIndex { kMinimumVoltageIndex, kOverVoltageIndex, kOnIndex, kOffIndex, kControlCount };

inline constexpr ControlPlacement kControls[kControlCount] = {
    {kPlainSlider, {54, 190, 328, 241}, "ImageRes/lockset_sliderfill.png"},
    {kPlainSlider, {54, 42, 328, 79}, "ImageRes/lockset_sliderfill.png"},
    {kOnButton, {214, 97, 266, 124}, "ImageRes/lockset_no.png"},
    {kOffButton, {276, 97, 328, 124}, "ImageRes/lockset_off.png"},
};

inline constexpr const char* kSliderThumb = clocklayout::kSliderThumb;
inline constexpr const char* kMinimumVoltageCaption = "Voltage Minimum,mV";
inline constexpr const char* kOverVoltageCaption = "GPU Max Voltage,mV";

}  // namespace voltagelayout
