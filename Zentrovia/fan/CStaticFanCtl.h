#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "Zentrovia/fan/FanCurvePlot.h"

// The fan page's curve editor: a 10 x 10 grid of fan speed over temperature, the curve as straight segments
// or as a staircase (the two rules of the fan curve), and the eight points, which the user drags. A double
// click switches between the two drawings. The page reads the curve back when the settings dialog is
// confirmed; the control tells nobody about edits.
class CStaticFanCtl : public QWidget {
public:
    // Delay before a drag redraws, which holds the redraw rate down while the mouse moves fast.
    static constexpr int kDragRedrawDelayMs = 25;
    static constexpr int kLastPointRedrawDelayMs = 20;

    explicit CStaticFanCtl(QWidget* parent = nullptr);

    // Places the curve on the plot of the control's current size and takes its rule (staircase when
    // `blLine` is not 0). Call after the control has its size and before it is first shown.
    void SetCurve(const FanCurve& curve);
    // The points as the control shows them, and the drawing's rule as `blLine` (1 staircase, 0 straight).
    FanCurve GetCurve() const;
    bool stepMode() const { return stepMode_; }

    const FanCurvePlot& plot() const { return plot_; }
    const QString& readoutText() const { return readoutText_; }
    const QRect& readoutRect() const { return readoutRect_; }
    std::optional<int> draggedPoint() const { return dragged_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawBackground(QPainter& painter) const;
    void DrawForeground(QPainter& painter) const;
    void ShowReadoutOf(int index);
    void RepaintDragBand(int index);
    QRect PlotArea() const;

    FanCurvePlot plot_;
    bool stepMode_ = false;
    // The drawing that is not shown keeps its last shape until the mode is switched.
    FanCurvePlot::LinePoints linePoints_{};
    FanCurvePlot::StepPoints stepPoints_{};
    QString readoutText_;
    QRect readoutRect_;
    QPoint lastMouse_;
    std::optional<int> dragged_;
    QTimer dragRedraw_;
    QRect pendingBand_;
};
