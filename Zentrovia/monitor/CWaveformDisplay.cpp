#include "Zentrovia/monitor/CWaveformDisplay.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "Zentrovia/controls/SkinText.h"

namespace {

constexpr QRgb kGridAndFill = 0xCCC80000;
constexpr QRgb kLineAndCursor = 0xFFBCBCBC;
constexpr QRgb kLabelGrey = 0xFFB4B4B4;
constexpr QRgb kMinSeenBlue = 0xFF0078FA;
constexpr QRgb kMaxSeenRed = 0xCCC80000;
constexpr int kGridRowSpacing = 9;
constexpr double kLabelPoints = 8;
// The cursor's readout: two lines of text centred on the cursor, this wide and high, above the plot's bottom.
constexpr int kReadoutWidth = 100;
constexpr int kReadoutLineHeight = 10;
// The labels reach this far beside and above the plot.
constexpr int kLabelsLeft = 40;  // room for a five-digit limit
constexpr int kLabelsAbove = 20;
constexpr int kLabelsRight = 50;

void PlaceLabel(CStaticText& label, ControlHost* host, int left, int top, int right, int bottom,
                const QString& text, QRgb color, CStaticText::Alignment alignment) {
    label.CreateIn(host, CWaveformDisplay::kLabelId, false, left, top, right, bottom, text, "");
    label.fontSize = kLabelPoints;
    label.textColor = color;
    label.alignment = alignment;
}

}  // namespace

void CWaveformDisplay::OnCreate() {
    history_ = WaveformHistory(rect.Width() - 2);
    host->SetTimer(kSharedTimer, 1000);
    timerId = kSharedTimer;

    const int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const int middle = top + (bottom - top) / 2;
    PlaceLabel(captionLabel, host, left - 5, top - kLabelsAbove, left + 150, top, "GPU Temperature,C",
               kLabelGrey, CStaticText::Near);
    PlaceLabel(minLabel, host, left - kLabelsLeft, bottom - 20, left, bottom,
               QString::number(history_.MinLimit()), kLabelGrey, CStaticText::Far);
    PlaceLabel(maxLabel, host, left - kLabelsLeft, top, left, top + 20, QString::number(history_.MaxLimit()),
               kLabelGrey, CStaticText::Far);
    PlaceLabel(minSeenLabel, host, right - 45, top - kLabelsAbove, right + 5, top,
               QString("Min:%1").arg(history_.MinSeen()), kMinSeenBlue, CStaticText::Far);
    PlaceLabel(maxSeenLabel, host, right - 115, top - kLabelsAbove, right - 45, top,
               QString("Max:%1").arg(history_.MaxSeen()), kMaxSeenRed, CStaticText::Near);
    PlaceLabel(valueLabel, host, right, middle, right + kLabelsRight, middle + 20, "30", kLabelGrey,
               CStaticText::Near);
}

platform::WindowRect CWaveformDisplay::PaintedRect() const {
    // The grid's last lines lie on the right and bottom edges themselves, one pixel past the rectangle; the
    // readout is centred on a cursor anywhere over the plot.
    const int halfReadout = kReadoutWidth / 2;
    return platform::WindowRect{rect.left - std::max(kLabelsLeft, halfReadout), rect.top - kLabelsAbove,
                                rect.right + 1 + std::max(kLabelsRight, halfReadout), rect.bottom + 1};
}

void CWaveformDisplay::OnMouseMove(unsigned, int x, int y) { cursor_ = QPoint(x, y); }
void CWaveformDisplay::OnMouseEnter(unsigned, int x, int y) { cursor_ = QPoint(x, y); }

void CWaveformDisplay::AddSample(int value, const std::string& time) {
    const int stored = history_.AddSample(value, time);
    maxSeenLabel.captionText = QString("Max:%1").arg(history_.MaxSeen());
    minSeenLabel.captionText = QString("Min:%1").arg(history_.MinSeen());
    valueLabel.captionText = QString::number(stored);
    Invalidate();
}

void CWaveformDisplay::SetRange(int max, int min) {
    history_.SetRange(max, min);
    minLabel.captionText = QString::number(min);
    maxLabel.captionText = QString::number(max);
    valueLabel.captionText.clear();
    Invalidate();
}

void CWaveformDisplay::Draw(QPainter& surface) {
    surface.save();
    DrawGrid(surface);
    DrawData(surface);
    DrawCursor(surface);
    surface.restore();
}

void CWaveformDisplay::DrawGrid(QPainter& surface) const {
    surface.setRenderHint(QPainter::Antialiasing, false);
    surface.setPen(QPen(QColor::fromRgba(kGridAndFill), 1));
    const int rows = rect.Height() / kGridRowSpacing + 1;
    for (int k = 0; k < rows; ++k) {
        const int y = rect.top + kGridRowSpacing * k;
        surface.drawLine(rect.left, y, rect.right, y);
    }
    for (int x = rect.left - history_.ScrollOffset() + WaveformHistory::kGridSpacing; x <= rect.right;
         x += WaveformHistory::kGridSpacing) {
        surface.drawLine(x, rect.top, x, rect.bottom);
    }
}

void CWaveformDisplay::DrawData(QPainter& surface) const {
    const int count = history_.Count();
    // Equal limits leave the scale undefined: the plot stays empty.
    if (count == 0 || history_.MaxLimit() == history_.MinLimit()) return;
    const double height = rect.Height();
    QPolygonF line;
    line.reserve(count);
    for (int newest = 1; newest <= count; ++newest) {
        const double y = rect.bottom - *history_.ScaledHeight(history_.Value(count - newest)) * height;
        line << QPointF(rect.right - newest, std::max(y, double(rect.top)));
    }
    QPolygonF area;
    area.reserve(count + 2);
    area << QPointF(rect.right, rect.bottom) << line << QPointF(rect.right - (count + 1), rect.bottom);

    surface.setPen(Qt::NoPen);
    surface.setBrush(QColor::fromRgba(kGridAndFill));
    surface.drawPolygon(area);
    surface.setBrush(Qt::NoBrush);
    surface.setPen(QPen(QColor::fromRgba(kLineAndCursor), 1));
    surface.drawPolyline(line);
}

void CWaveformDisplay::DrawCursor(QPainter& surface) const {
    if (!hovered) return;
    const std::optional<int> index = history_.SampleIndexAt(rect.right, cursor_.x());
    if (!index) return;
    surface.setPen(QPen(QColor::fromRgba(kLineAndCursor), 1, Qt::DashDotLine));
    surface.drawLine(cursor_.x(), rect.top, cursor_.x(), rect.bottom);
    const int readoutLeft = cursor_.x() - kReadoutWidth / 2;
    DrawSkinText(surface,
                 QRectF(readoutLeft, rect.bottom - 2 * kReadoutLineHeight, kReadoutWidth, kReadoutLineHeight),
                 QString::number(history_.Value(*index)), kLabelPoints, kLineAndCursor, Qt::AlignHCenter);
    DrawSkinText(
        surface, QRectF(readoutLeft, rect.bottom - kReadoutLineHeight, kReadoutWidth, kReadoutLineHeight),
        QString::fromStdString(history_.Time(*index)), kLabelPoints, kLineAndCursor, Qt::AlignHCenter);
}
