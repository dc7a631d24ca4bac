#pragma once

#include <array>
#include <optional>

#include "Zentrovia/fan/FanCurve.h"
#include "platform/WindowRect.h"

struct PlotPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// The curve editor's geometry without a window: where the plot lies in the control, how temperatures and
// speeds map to pixels and back, where the eight points are and how far a dragged point may go.
// Both conversions round half up, so on a plot of at least 100 x 100 pixels a point converted to pixels
// and back is unchanged: a curve the user does not touch is saved as it was loaded.
class FanCurvePlot {
public:
    static constexpr int kPointCount = 8;
    static constexpr int kHalfSquare = 3;  // a point is drawn as a 6 x 6 square around its centre
    using Centres = std::array<PlotPoint, kPointCount>;
    using LinePoints = std::array<PlotPoint, kPointCount + 2>;
    using StepPoints = std::array<PlotPoint, 2 * kPointCount + 1>;

    // The plot area inside a control of this client rectangle, with room for the axis labels.
    static platform::WindowRect PlotRectFor(const platform::WindowRect& client);

    // Places the points of `curve` on the plot.
    void SetCurve(const platform::WindowRect& plotRect, const FanCurve& curve);
    // The points as temperatures and speeds read back from their centres; `blLine` stays 0.
    FanCurve GetCurve() const;

    const platform::WindowRect& plotRect() const { return plotRect_; }
    const Centres& centres() const { return centres_; }
    // The temperature and speed that point `index` reads as.
    FanCurvePoint ValueOf(int index) const;

    int PixelX(int temperature) const;
    int PixelY(int speed) const;
    int TemperatureAt(int x) const;
    int SpeedAt(int y) const;

    platform::WindowRect SquareOf(int index) const;
    // The first point whose square holds (x, y), in point order.
    std::optional<int> PointAt(int x, int y) const;
    // Moves point `index` towards the cursor: it may share a neighbour's temperature but never pass it,
    // it stays on the plot's temperature axis (point 8 may end up to 3 pixels beyond the right edge) and
    // within 3 pixels of the top or bottom it snaps to that edge.
    void DragTo(int index, int x, int y);

    // The straight-segment drawing: from the left edge at point 1's height through the centres to the right
    // edge at point 8's height.
    LinePoints BuildLinePoints() const;
    // The staircase drawing: each point's speed holds until the next point's temperature.
    static StepPoints BuildStepPoints(const LinePoints& line);

    // Where the readout of point `index` goes: a box above its square.
    platform::WindowRect ReadoutRectOf(int index) const;
    // The part of the control a drag of point `index` changes: from the previous point to 30 pixels right of
    // the next one, from the readout above the plot to just below it.
    platform::WindowRect DragBandOf(int index) const;

private:
    platform::WindowRect plotRect_;
    Centres centres_{};
};
