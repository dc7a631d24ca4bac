#include "Zentrovia/fan/FanCurvePlot.h"

#include <cmath>
#include <cstdlib>

using platform::WindowRect;

namespace {

// Room for the labels around the plot.
constexpr int kSideMargin = 20;
constexpr int kTopBottomMargin = 30;
constexpr int kPlotLeftInset = 3;
constexpr int kPlotRightInset = 2;
constexpr int kPlotBottomInset = 10;

constexpr int kReadoutHeight = 25;
constexpr int kReadoutWidth = 30;
constexpr int kBandRightOfNext = 30;

constexpr double kFullScale = 100.0;

// Percent of `length` to pixels and back, both rounded half up.
int PercentToPixels(int percent, int length) {
    return static_cast<int>(std::trunc((percent / kFullScale * length * 10 + 5) / 10));
}

int PixelsToPercent(int pixels, int length) {
    // A collapsed plot (a control too small for its margins) reads as 0 instead of dividing by zero.
    if (length <= 0) return 0;
    return static_cast<int>(std::trunc((static_cast<double>(pixels) / length * 1000 + 5) / 10));
}

}  // namespace

WindowRect FanCurvePlot::PlotRectFor(const WindowRect& client) {
    return {client.left + kSideMargin + kPlotLeftInset, client.top + kTopBottomMargin,
            client.right - kSideMargin - kPlotRightInset,
            client.bottom - kTopBottomMargin - kPlotBottomInset};
}

void FanCurvePlot::SetCurve(const WindowRect& plotRect, const FanCurve& curve) {
    plotRect_ = plotRect;
    for (int i = 0; i < kPointCount; ++i) {
        centres_[i] = {PixelX(curve.points[i].temperature), PixelY(curve.points[i].fanSpeed)};
    }
}

FanCurve FanCurvePlot::GetCurve() const {
    FanCurve curve;
    for (int i = 0; i < kPointCount; ++i) curve.points[i] = ValueOf(i);
    return curve;
}

FanCurvePoint FanCurvePlot::ValueOf(int index) const {
    return {TemperatureAt(centres_[index].x), SpeedAt(centres_[index].y)};
}

int FanCurvePlot::PixelX(int temperature) const {
    return PercentToPixels(temperature, plotRect_.Width()) + plotRect_.left;
}

int FanCurvePlot::PixelY(int speed) const {
    return plotRect_.bottom - PercentToPixels(speed, plotRect_.Height());
}

int FanCurvePlot::TemperatureAt(int x) const {
    return PixelsToPercent(x - plotRect_.left, plotRect_.Width());
}

int FanCurvePlot::SpeedAt(int y) const { return PixelsToPercent(plotRect_.bottom - y, plotRect_.Height()); }

WindowRect FanCurvePlot::SquareOf(int index) const {
    const PlotPoint& c = centres_[index];
    return {c.x - kHalfSquare, c.y - kHalfSquare, c.x + kHalfSquare, c.y + kHalfSquare};
}

std::optional<int> FanCurvePlot::PointAt(int x, int y) const {
    for (int i = 0; i < kPointCount; ++i) {
        if (SquareOf(i).Contains(x, y)) return i;
    }
    return std::nullopt;
}

void FanCurvePlot::DragTo(int index, int x, int y) {
    const int last = kPointCount - 1;
    PlotPoint moved{x, y};
    if (index < last && x > centres_[index + 1].x) {
        moved.x = centres_[index + 1].x;
    } else if (index == last && x - kHalfSquare > plotRect_.right) {
        moved.x = plotRect_.right;
    } else if (index > 0 && x < centres_[index - 1].x) {
        moved.x = centres_[index - 1].x;
    } else if (index == 0 && x - kHalfSquare < plotRect_.left) {
        moved.x = plotRect_.left;
    }
    if (y - kHalfSquare < plotRect_.top) moved.y = plotRect_.top;
    if (moved.y + kHalfSquare > plotRect_.bottom) moved.y = plotRect_.bottom;
    centres_[index] = moved;
}

FanCurvePlot::LinePoints FanCurvePlot::BuildLinePoints() const {
    LinePoints line;
    line.front() = {plotRect_.left, centres_.front().y};
    for (int i = 0; i < kPointCount; ++i) line[i + 1] = centres_[i];
    line.back() = {plotRect_.right, centres_.back().y};
    return line;
}

FanCurvePlot::StepPoints FanCurvePlot::BuildStepPoints(const LinePoints& line) {
    StepPoints steps;
    steps[0] = line[0];
    steps[1] = line[1];
    for (int i = 2; i <= kPointCount; ++i) {
        steps[2 * i - 2] = {line[i].x, line[i - 1].y};
        steps[2 * i - 1] = line[i];
    }
    steps.back() = line.back();
    return steps;
}

WindowRect FanCurvePlot::ReadoutRectOf(int index) const {
    const WindowRect square = SquareOf(index);
    return {square.left, square.top - kReadoutHeight, square.left + kReadoutWidth, square.top};
}

WindowRect FanCurvePlot::DragBandOf(int index) const {
    const int left = index == 0 ? plotRect_.left - kHalfSquare : SquareOf(index - 1).left;
    const int right = (index == kPointCount - 1 ? plotRect_.right : centres_[index + 1].x) + kBandRightOfNext;
    return {left, plotRect_.top - kReadoutHeight, right, plotRect_.bottom + kHalfSquare};
}
