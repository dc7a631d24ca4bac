#pragma once

// The main window's layout: its size, where it opens, and every drawn control's id, rectangle and image.

#include <QPoint>
#include <QRect>

#include "Zentrovia/controls/ControlPlacement.h"

namespace mainlayout {

inline constexpr int kWidth = 475;
inline constexpr int kHeight = 440;

// The command ids of the controls, of the icon menu and of the owned windows' close reports.
enum : unsigned {
    kCloseButton = 3000,
    kMinimiseButton = 3001,
    kSettingsButton = 3002,
    kClockLockButton = 3003,
    kGpuInfoButton = 3005,
    kOverclockButton = 3006,
    kMonitorButton = 3007,
    kEye = 3008,
    kLeftReadout = 2001,
    kRightReadout = 2002,
    kMenuClose = 32772,
    kMenuShow = 32773,
    kGpuInfoClosing = 1025,
    kClockWindowClosing = 1026,
    kMonitorClosing = 1027,
};

// The drawn controls in creation (and painting) order.
enum ControlIndex {
    kEyeIndex,
    kCloseIndex,
    kMinimiseIndex,
    kSettingsIndex,
    kClockLockIndex,
    kGpuInfoIndex,
    kOverclockIndex,
    kMonitorIndex,
    kLeftReadoutIndex,
    kRightReadoutIndex,
    kControlCount
};

// The bar images are given but not drawn: the bars fill themselves from their scale origin.
inline constexpr ControlPlacement kControls[kControlCount] = {
    {kEye, {149, 132, 323, 280}, "ImageRes/main_eye.png"},
    {kCloseButton, {420, 2, 450, 32}, "ImageRes/main_close.png"},
    {kMinimiseButton, {390, 2, 420, 32}, "ImageRes/main_min.png"},
    {kSettingsButton, {360, 2, 390, 32}, "ImageRes/main_set.png"},
    {kClockLockButton, {33, 357, 227, 385}, "ImageRes/main_clock.png"},
    {kGpuInfoButton, {249, 357, 443, 385}, "ImageRes/main_gpu.png"},
    {kOverclockButton, {33, 395, 227, 423}, "ImageRes/main_custmize.png"},
    {kMonitorButton, {249, 395, 443, 423}, "ImageRes/main_monitor.png"},
    {kLeftReadout, {51, 73, 61, 329}, "ImageRes/main_probarleft.png", true},
    {kRightReadout, {415, 73, 425, 329}, "ImageRes/main_probargight.png", true},
};
inline constexpr int kEyeFrames = 13;
inline constexpr int kLeftReadoutScaleX = 74;
inline constexpr int kRightReadoutScaleX = 372;

// The window's top-left corner when it opens: centred on the primary screen, whose geometry may start
// anywhere on the desktop when there are several screens.
constexpr QPoint OpeningPosition(const QRect& primaryScreen) {
    return {primaryScreen.x() + primaryScreen.width() / 2 - kWidth / 2,
            primaryScreen.y() + primaryScreen.height() / 2 - kHeight / 2};
}

}  // namespace mainlayout
