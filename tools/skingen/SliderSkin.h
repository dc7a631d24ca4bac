#pragma once

#include <QPainter>

// The fixed geometry of a slider, relative to its control's top-left corner.
namespace SliderGeometry {
constexpr int kTrackLeft = 13;
constexpr int kTrackTop = 15;
constexpr int kTrackWidth = 241;
constexpr int kTrackHeight = 9;
constexpr int kThumbWidth = 9;
constexpr int kThumbHeight = 15;
}  // namespace SliderGeometry

// What a window's background carries under a slider placed at (left, top): the empty track that the
// fill image covers from the left, and a row of scale ticks below it.
void DrawSliderBed(QPainter& painter, int left, int top);
