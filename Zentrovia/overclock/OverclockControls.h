#pragma once

// The controls of the clock and voltage windows that the overclock behaviour reads and sets. The windows own
// them and place them; the behaviour (ClockSettings, VoltageSettings) needs no window, so a test drives it
// on unplaced controls. The groups are wired here, since the behaviour relies on them.

#include <array>
#include <initializer_list>

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CCheckButtonEx.h"
#include "Zentrovia/controls/CSuperSliders.h"
#include "Zentrovia/controls/CSuperSlidersStepping.h"
#include "tuning/CardTuning.h"

enum class FanMode { Automatic, Manual, UserDefined };

inline constexpr int kProfileCount = 3;

// What Apply sends and a profile stores of a slider: its value truncated to an integer.
inline int Truncated(const CSuperSliders& slider) { return static_cast<int>(slider.value); }

// Makes the buttons one group: selecting one clears the others.
inline void MakeGroup(std::initializer_list<CCheckButtonEx*> members) {
    for (CCheckButtonEx* member : members) {
        member->links.clear();
        for (CCheckButtonEx* other : members) {
            if (other != member) member->links.push_back(other);
        }
    }
}

struct ClockControls {
    ClockControls() {
        MakeGroup({&profiles[0], &profiles[1], &profiles[2]});
        MakeGroup({&fanModes[0], &fanModes[1], &fanModes[2]});
        MakeGroup({&temperatureFlagOn, &temperatureFlagOff});
        // A lone toggle, on when the window opens.
        link.noHoverFrame = true;
        link.isChecked = true;
        // Until an Apply there is nothing new to store.
        save.Redraw(CControls::kHidden);
        for (CButtonEx& slot : saveSlots) slot.Redraw(CControls::kHidden);
    }
    ClockControls(const ClockControls&) = delete;
    ClockControls& operator=(const ClockControls&) = delete;

    CCheckButtonEx& FanModeButton(FanMode mode) { return fanModes[static_cast<int>(mode)]; }
    bool LinkOn() const { return link.isChecked; }

    CSuperSlidersStepping gpuClock;
    CSuperSlidersStepping memoryClock;
    CSuperSliders fan;
    CSuperSliders powerTarget;
    CSuperSliders temperatureTarget;
    std::array<CCheckButtonEx, kProfileCount> profiles;  // One, Two, Three
    std::array<CCheckButtonEx, 3> fanModes;              // by FanMode
    CCheckButtonEx temperatureFlagOn;
    CCheckButtonEx temperatureFlagOff;
    CCheckButtonEx link;
    // Shown after an Apply, so that what was applied can be stored; hidden again once it is.
    CButtonEx save;
    std::array<CButtonEx, kProfileCount> saveSlots;
};

struct VoltageControls {
    VoltageControls() { MakeGroup({&overVoltageOn, &overVoltageOff}); }
    VoltageControls(const VoltageControls&) = delete;
    VoltageControls& operator=(const VoltageControls&) = delete;

    CSuperSliders minimumVoltage;  // an absolute voltage, mV
    CSuperSliders overVoltage;     // the over-voltage delta, mV
    CCheckButtonEx overVoltageOff;
    CCheckButtonEx overVoltageOn;
};
