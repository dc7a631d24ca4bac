#include "Zentrovia/controls/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

namespace {

// The start of a span of `length` that lies inside [areaStart, areaStart + areaLength), moved least.
int FitSpan(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) return areaStart;
    if (start < areaStart) return areaStart;
    if (start + length > areaStart + areaLength) return areaStart + areaLength - length;
    return start;
}

long long SharedPixels(const QRect& a, const QRect& b) {
    const QRect shared = a.intersected(b);
    return shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
}

// How far `frame`'s centre lies outside `area`, per axis summed.
long long DistanceOutside(const QRect& frame, const QRect& area) {
    const QPoint centre = frame.center();
    const auto Outside = [](int value, int low, int high) -> long long {
        return value < low ? low - value : (value > high ? value - high : 0);
    };
    return Outside(centre.x(), area.left(), area.right()) + Outside(centre.y(), area.top(), area.bottom());
}

}  // namespace

QRect FitIntoArea(const QRect& wanted, const QRect& area) {
    return QRect(FitSpan(wanted.x(), wanted.width(), area.x(), area.width()),
                 FitSpan(wanted.y(), wanted.height(), area.y(), area.height()), wanted.width(),
                 wanted.height());
}

int ScreenHoldingMost(const QRect& frame, const QList<QRect>& screens) {
    int best = -1;
    long long bestShared = 0;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const long long shared = SharedPixels(frame, screens[i]);
        const long long distance = DistanceOutside(frame, screens[i]);
        if (shared > bestShared || (bestShared == 0 && shared == 0 && distance < bestDistance)) {
            best = i;
            bestShared = shared;
            bestDistance = distance;
        }
    }
    return best;
}

QRect FittedOnScreen(const QWidget& window, const QRect& wanted) {
    const QWidget* main = &window;
    while (main->parentWidget() != nullptr) main = main->parentWidget();
    const QRect mainFrame = main == &window ? wanted : main->geometry();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> workAreas;
    for (const QScreen* screen : screens) workAreas.push_back(screen->availableGeometry());
    const int holding = ScreenHoldingMost(mainFrame, workAreas);
    return holding < 0 ? wanted : FitIntoArea(wanted, workAreas[holding]);
}
