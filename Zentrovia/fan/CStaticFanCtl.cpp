#include "Zentrovia/fan/CStaticFanCtl.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "Zentrovia/controls/SkinText.h"

using platform::WindowRect;

namespace {

constexpr int kGridDivisions = 10;
constexpr int kFullScale = 100;
// Grid rows 0 and 6 (100 % and 40 %) stand out.
constexpr int kHighlightedRows[] = {0, 6};
constexpr QColor kHighlightedRowColour(200, 100, 0);
constexpr QColor kGridColour(150, 0, 0);
constexpr QRgb kCurveColour = 0xFFC8C8C8;
constexpr QRgb kSquareColour = 0xFF969696;
constexpr QRgb kReadoutColour = 0xFFFFFF00;
constexpr double kReadoutPoints = 7;
constexpr const char* kLabelFontFamily = "宋体";
constexpr int kLabelPointSize = 9;
constexpr int kModeSwitchMargin = 3;

QRect ToQRect(const WindowRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
QPoint ToQPoint(const PlotPoint& p) { return QPoint(p.x, p.y); }

template <std::size_t N>
void DrawPolyline(QPainter& painter, const std::array<PlotPoint, N>& points) {
    QPolygon polygon;
    for (const PlotPoint& p : points) polygon << ToQPoint(p);
    painter.drawPolyline(polygon);
}

// A label's box as (left, top, right, bottom), the way the grid positions are computed.
void DrawLabel(QPainter& painter, int left, int top, int right, int bottom, const QString& text,
               Qt::Alignment horizontal) {
    painter.drawText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                     horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

}  // namespace

CStaticFanCtl::CStaticFanCtl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    dragRedraw_.setSingleShot(true);
    connect(&dragRedraw_, &QTimer::timeout, this, [this] {
        repaint(pendingBand_);
        pendingBand_ = QRect();
    });
}

void CStaticFanCtl::SetCurve(const FanCurve& curve) {
    stepMode_ = curve.blLine != 0;
    plot_.SetCurve(FanCurvePlot::PlotRectFor({0, 0, width(), height()}), curve);
    linePoints_ = plot_.BuildLinePoints();
    if (stepMode_) stepPoints_ = FanCurvePlot::BuildStepPoints(linePoints_);
}

FanCurve CStaticFanCtl::GetCurve() const {
    FanCurve curve = plot_.GetCurve();
    curve.blLine = stepMode_ ? 1 : 0;
    return curve;
}

QRect CStaticFanCtl::PlotArea() const { return ToQRect(plot_.plotRect()); }

void CStaticFanCtl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBackground(painter);
    DrawForeground(painter);
}

void CStaticFanCtl::DrawBackground(QPainter& painter) const {
    painter.fillRect(rect(), Qt::black);
    const WindowRect& plot = plot_.plotRect();
    const int dx = plot.Width() / kGridDivisions;
    const int dy = plot.Height() / kGridDivisions;
    for (int row = 0; row <= kGridDivisions; ++row) {
        const bool highlighted = row == kHighlightedRows[0] || row == kHighlightedRows[1];
        painter.setPen(QPen(highlighted ? kHighlightedRowColour : kGridColour, 1));
        const int y = plot.top + row * dy;
        painter.drawLine(plot.left, y, plot.right, y);
    }
    painter.setPen(QPen(kGridColour, 1));
    for (int column = 0; column <= kGridDivisions; ++column) {
        const int x = plot.left + column * dx;
        painter.drawLine(x, plot.top, x, plot.bottom);
    }

    QFont labelFont(QString::fromUtf8(kLabelFontFamily));
    labelFont.setPointSize(kLabelPointSize);
    painter.setFont(labelFont);
    painter.setPen(Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    DrawLabel(painter, plot.left, plot.top - 30, plot.right, plot.top, QStringLiteral("Fan speed,%"),
              Qt::AlignLeft);
    DrawLabel(painter, plot.left, plot.bottom, plot.left + 10, plot.bottom + 10, QStringLiteral("0"),
              Qt::AlignLeft);
    DrawLabel(painter, plot.left - 23, plot.top - 5, plot.left - 4, plot.top + 5, QString::number(kFullScale),
              Qt::AlignRight);
    const int step = kFullScale / kGridDivisions;
    for (int row = 1; row < kGridDivisions; ++row) {
        const int y = plot.top + row * dy;
        DrawLabel(painter, plot.left - 20, y - 5, plot.left - 5, y + 5,
                  QString::number(kFullScale - step * row), Qt::AlignRight);
    }
    for (int column = 1; column <= kGridDivisions; ++column) {
        const int x = plot.left + column * dx;
        DrawLabel(painter, x - 10, plot.bottom + 5, x + 10, plot.bottom + 15, QString::number(step * column),
                  Qt::AlignHCenter);
    }
    DrawLabel(painter, plot.right - 100, plot.bottom + 20, plot.right, plot.bottom + 30,
              QStringLiteral("Teperature,℃"), Qt::AlignRight);
}

void CStaticFanCtl::DrawForeground(QPainter& painter) const {
    painter.setPen(QPen(QColor::fromRgba(kCurveColour), 1));
    if (stepMode_) {
        DrawPolyline(painter, stepPoints_);
    } else {
        DrawPolyline(painter, linePoints_);
    }
    for (int i = 0; i < FanCurvePlot::kPointCount; ++i) {
        painter.fillRect(ToQRect(plot_.SquareOf(i)), QColor::fromRgba(kSquareColour));
    }
    if (!readoutRect_.isNull()) {
        painter.setFont(SkinFont(kReadoutPoints));
        painter.setPen(QColor::fromRgba(kReadoutColour));
        painter.drawText(QRect(readoutRect_.topLeft(), QSize(1, 1)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, readoutText_);
    }
}

void CStaticFanCtl::ShowReadoutOf(int index) {
    const FanCurvePoint value = plot_.ValueOf(index);
    readoutText_ = QStringLiteral("x:%1 y:%2").arg(value.temperature).arg(value.fanSpeed);
    readoutRect_ = ToQRect(plot_.ReadoutRectOf(index));
}

void CStaticFanCtl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    dragged_ = plot_.PointAt(at.x(), at.y());
    if (dragged_) {
        ShowReadoutOf(*dragged_);
        repaint(PlotArea());
    }
    lastMouse_ = at;
}

void CStaticFanCtl::mouseMoveEvent(QMouseEvent* event) {
    if (!dragged_) return;
    const int index = *dragged_;
    const QPoint at = event->position().toPoint();
    plot_.DragTo(index, at.x(), at.y());
    ShowReadoutOf(index);
    if (stepMode_) {
        stepPoints_ = FanCurvePlot::BuildStepPoints(plot_.BuildLinePoints());
    } else {
        linePoints_ = plot_.BuildLinePoints();
    }
    // Moves under 1 % of the plot's width in both directions wait for the next one to be drawn.
    const int jitter = plot_.plotRect().Width() / kFullScale;
    if (std::abs(at.x() - lastMouse_.x()) < jitter && std::abs(at.y() - lastMouse_.y()) < jitter) return;
    lastMouse_ = at;
    RepaintDragBand(index);
}

void CStaticFanCtl::RepaintDragBand(int index) {
    pendingBand_ = pendingBand_.united(ToQRect(plot_.DragBandOf(index)));
    if (dragRedraw_.isActive()) return;
    dragRedraw_.start(index == FanCurvePlot::kPointCount - 1 ? kLastPointRedrawDelayMs : kDragRedrawDelayMs);
}

void CStaticFanCtl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragged_) return;
    dragRedraw_.stop();
    pendingBand_ = QRect();
    repaint(PlotArea());
    dragged_.reset();
}

void CStaticFanCtl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    stepMode_ = !stepMode_;
    // Either way the new drawing follows the points where they are now.
    linePoints_ = plot_.BuildLinePoints();
    if (stepMode_) stepPoints_ = FanCurvePlot::BuildStepPoints(linePoints_);
    repaint(
        PlotArea().adjusted(-kModeSwitchMargin, -kModeSwitchMargin, kModeSwitchMargin, kModeSwitchMargin));
}
