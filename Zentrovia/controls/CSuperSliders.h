#pragma once

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CControls.h"
#include "Zentrovia/controls/CStaticText.h"

// Horizontal slider: a track filled up to the value, a thumb, arrow buttons at both ends, the value in red
// above the right end and a grey caption above the left end. Changes made by the user are posted to the
// host as WM_COMMAND with (1 << 16) | id; SetValue, the program's way to move it, posts nothing.
class CSuperSliders : public CControls {
public:
    // The ids of the buttons that step the value: the arrows by one step, the stepping buttons by whole
    // units.
    static constexpr unsigned kLeftArrowId = 3500;
    static constexpr unsigned kRightArrowId = 3501;
    static constexpr unsigned kAddOneId = 3502;
    static constexpr unsigned kAddFiveId = 3503;
    static constexpr unsigned kAddTenId = 3504;
    static constexpr unsigned kSubtractOneId = 3505;
    static constexpr unsigned kSubtractFiveId = 3506;
    static constexpr unsigned kSubtractTenId = 3507;
    static constexpr unsigned kLabelId = 2000;

    void OnCreate() override;
    void Draw(QPainter& surface) override;
    void OnLButtonDown(unsigned flags, int x, int y) override;
    void OnLButtonUp(unsigned flags, int x, int y) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void SetEnabled(bool value) override;
    // The rectangle, and the track and thumb where they reach beyond it.
    platform::WindowRect PaintedRect() const override;

    // Stores `newValue` within [minimum, maximum], shows it truncated and repaints the slider and its number.
    void SetValue(float newValue);
    // Takes the range with the value at its minimum; a range whose maximum lies below its minimum (a card may
    // report one) leaves the slider as it was.
    void SetRange(float newMinimum, float newMaximum);

    // Geometry, relative to the control's top-left corner; set by OnCreate.
    int trackLeft = 0;
    int trackTop = 0;
    int trackRight = 0;
    int trackBottom = 0;
    int thumbLeft = 0;
    int thumbTop = 0;
    int thumbRight = 0;
    int thumbBottom = 0;
    platform::WindowRect thumbRect;  // in host coordinates, for hit testing

    CButtonEx leftArrow;
    CButtonEx rightArrow;
    CStaticText valueLabel;
    CStaticText captionLabel;

    float step = 1.0f;
    float maximum = 100.0f;
    float minimum = 0.0f;
    float value = 0.0f;
    bool childNoLoad = false;
    bool dragging = false;
    QString thumbPath;

protected:
    // The value the pointer at x selects: straight under it at step 1, else in whole steps from the minimum.
    float ValueAtPointer(int x) const;
    void NotifyHost() const;

private:
    bool DirectPositioning() const { return static_cast<int>(step) == 1; }
    int FilledPixels() const;
    void PlaceThumb();
};
