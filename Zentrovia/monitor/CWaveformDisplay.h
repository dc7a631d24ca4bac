#pragma once

#include <QPoint>
#include <QString>

#include "Zentrovia/controls/CControls.h"
#include "Zentrovia/controls/CStaticText.h"
#include "Zentrovia/monitor/WaveformHistory.h"

// The scrolling graph of the monitor window: one pixel per sample, newest at the right edge, a filled area
// over a grid that scrolls with the data, and six labels around the plot (caption, limits, lowest and
// highest values seen, latest value). While `hovered` is set it draws a cursor line with the value and time
// of the sample under it.
class CWaveformDisplay : public CControls {
public:
    static constexpr unsigned kSharedTimer = 500;
    static constexpr unsigned kLabelId = 2000;

    // Starts the host's timer 500 at 1000 ms (shared by every graph of the window) and creates the labels.
    void OnCreate() override;
    void Draw(QPainter& surface) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnMouseEnter(unsigned flags, int x, int y) override;
    // The graph's whole rectangle: the plot with its grid's closing lines, the cursor's readout and the
    // labels around the plot.
    platform::WindowRect PaintedRect() const override;

    // Appends a sample (clamped to the limits) with its time text and repaints the graph's rectangle.
    void AddSample(int value, const std::string& time);
    void SetRange(int max, int min);
    void ClearHistory() {
        history_.ClearHistory();
        Invalidate();
    }

    const WaveformHistory& History() const { return history_; }
    QPoint Cursor() const { return cursor_; }

    CStaticText captionLabel, minLabel, maxLabel, minSeenLabel, maxSeenLabel, valueLabel;

private:
    void DrawGrid(QPainter& surface) const;
    void DrawData(QPainter& surface) const;
    void DrawCursor(QPainter& surface) const;

    WaveformHistory history_;
    QPoint cursor_{0, 0};
};
