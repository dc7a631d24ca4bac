#include "Zentrovia/settings/DialogUnits.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

constexpr const char* kDialogFontFamily = "Liberation Sans";
constexpr const char* kLatinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLatinLetterCount = 52;

}  // namespace

DialogUnits::DialogUnits(const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    averageCharWidth_ = metrics.horizontalAdvance(QString::fromLatin1(kLatinLetters)) / kLatinLetterCount;
    charHeight_ = static_cast<int>(std::ceil(metrics.height()));
}

QFont DialogUnits::DialogFont(int pointSize) {
    QFont font(QString::fromLatin1(kDialogFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

int DialogUnits::HorizontalPixels(int units) const {
    return static_cast<int>(std::lround(units * averageCharWidth_ / 4.0));
}

int DialogUnits::VerticalPixels(int units) const {
    return static_cast<int>(std::lround(units * static_cast<double>(charHeight_) / 8.0));
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    const int left = HorizontalPixels(x);
    const int top = VerticalPixels(y);
    return QRect(left, top, HorizontalPixels(x + width) - left, VerticalPixels(y + height) - top);
}
