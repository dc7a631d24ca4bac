#pragma once

// The clock settings window's layout: its size, its place beside the main window, and every drawn control's
// id, rectangle and image in creation (and painting) order.

#include "Zentrovia/controls/ControlPlacement.h"

namespace clocklayout {

inline constexpr int kWidth = 379;
inline constexpr int kHeight = 671;
// Its left edge lies this far left of the main window's left edge, level with its top.
inline constexpr int kLeftOfOwner = 358;

enum : unsigned {
    kCloseButton = 3000,
    kApplyButton = 3001,
    kDefaultButton = 3002,
    kProfileOne = 3003,
    kProfileTwo = 3004,
    kProfileThree = 3005,
    kSaveButton = 3006,
    kSaveSlotOne = 3007,
    kSaveSlotTwo = 3008,
    kSaveSlotThree = 3009,
    kCancelButton = 3010,
    kFanAutomatic = 3011,
    kFanManual = 3012,
    kFanUserDefined = 3013,
    kTemperatureFlagOn = 3014,
    kTemperatureFlagOff = 3015,
    kLinkToggle = 3016,
    kVoltageButton = 3017,
    kTemperatureSlider = 3018,
    kPowerSlider = 3019,
    kPlainSlider = 2000,     // sliders whose changes the window does not handle
    kClosingCommand = 1026,  // to the main window, which closes this window
};

enum ControlIndex {
    kCloseIndex,
    kApplyIndex,
    kDefaultIndex,
    kCancelIndex,
    kTemperatureFlagOnIndex,
    kTemperatureFlagOffIndex,
    kLinkIndex,
    kVoltageIndex,
    kProfileOneIndex,
    kProfileTwoIndex,
    kProfileThreeIndex,
    kSaveIndex,
    kSaveSlotOneIndex,
    kSaveSlotTwoIndex,
    kSaveSlotThreeIndex,
    kFanAutomaticIndex,
    kFanManualIndex,
    kFanUserDefinedIndex,
    kGpuClockSliderIndex,
    kMemoryClockSliderIndex,
    kFanSliderIndex,
    kPowerSliderIndex,
    kTemperatureSliderIndex,
    kControlCount
};
inline constexpr int kFirstSliderIndex = kGpuClockSliderIndex;
inline constexpr int kSliderCount = kControlCount - kFirstSliderIndex;

// The save slots load their images at the first paint: they stay hidden until an Apply.
inline constexpr ControlPlacement kControls[kControlCount] = {
    {kCloseButton, {27, 0, 57, 30}, "ImageRes/lockset_close.png"},
    {kApplyButton, {45, 597, 125, 624}, "ImageRes/lockset_apply.png"},
    {kDefaultButton, {157, 597, 237, 624}, "ImageRes/lockset_default.png"},
    {kCancelButton, {269, 597, 349, 624}, "ImageRes/lockset_cancel.png"},
    {kTemperatureFlagOn, {209, 553, 261, 580}, "ImageRes/lockset_no.png"},
    {kTemperatureFlagOff, {278, 553, 330, 580}, "ImageRes/lockset_off.png"},
    {kLinkToggle, {342, 456, 355, 483}, "ImageRes/lockset_link.png"},
    {kVoltageButton, {21, 175, 40, 268}, "ImageRes/lockset_voltage.png"},
    {kProfileOne, {115, 636, 132, 652}, "ImageRes/lockset_one.png"},
    {kProfileTwo, {142, 636, 159, 652}, "ImageRes/lockset_two.png"},
    {kProfileThree, {169, 636, 186, 652}, "ImageRes/lockset_three.png"},
    {kSaveButton, {196, 636, 246, 652}, "ImageRes/lockset_save.png"},
    {kSaveSlotOne, {256, 636, 273, 652}, "ImageRes/lockset_one.png", true},
    {kSaveSlotTwo, {283, 636, 300, 652}, "ImageRes/lockset_two.png", true},
    {kSaveSlotThree, {310, 636, 327, 652}, "ImageRes/lockset_three.png", true},
    {kFanAutomatic, {48, 324, 126, 351}, "ImageRes/lockset_auto.png"},
    {kFanManual, {152, 324, 229, 351}, "ImageRes/lockset_manual.png"},
    {kFanUserDefined, {255, 324, 333, 351}, "ImageRes/lockset_userdefine.png"},
    {kPlainSlider, {54, 55, 330, 102}, "ImageRes/lockset_sliderfill.png"},
    {kPlainSlider, {54, 160, 330, 207}, "ImageRes/lockset_sliderfill.png"},
    {kPlainSlider, {54, 266, 330, 314}, "ImageRes/lockset_sliderfill.png"},
    {kPowerSlider, {54, 399, 330, 445}, "ImageRes/lockset_sliderfill.png"},
    {kTemperatureSlider, {54, 506, 330, 552}, "ImageRes/lockset_sliderfill.png"},
};

inline constexpr const char* kSliderThumb = "ImageRes/lockset_slider.png";
// GPU clock, memory clock, fan, power target, temperature target. The two clock sliders show absolute clocks
// despite their captions.
inline constexpr const char* kSliderCaptions[kSliderCount] = {
    "GPU Clock Offset,MHz", "Memory Clock Offset,MHz", "Fan Speed,%", "Power Target,%", "GPU Temp Target,C"};

}  // namespace clocklayout
