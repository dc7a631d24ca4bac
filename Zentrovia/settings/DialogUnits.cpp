#include "Zentrovia/settings/DialogUnits.h"

#include <QFontMetrics>

namespace {

constexpr const char* kDialogFontFamily = "MS Shell Dlg";
constexpr const char* kLatinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Units times the base, divided with rounding to the nearest pixel.
int Scaled(int units, int base, int divisor) {
    const long long product = static_cast<long long>(units) * base;
    return static_cast<int>(product >= 0 ? (product + divisor / 2) / divisor
                                         : (product - divisor / 2) / divisor);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    averageCharWidth_ = (metrics.horizontalAdvance(QString::fromLatin1(kLatinLetters)) / 26 + 1) / 2;
    charHeight_ = metrics.height();
}

QFont DialogUnits::DialogFont(int pointSize) {
    QFont font(QString::fromLatin1(kDialogFontFamily));
    font.setPointSize(pointSize);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

int DialogUnits::HorizontalPixels(int units) const { return Scaled(units, averageCharWidth_, 4); }
int DialogUnits::VerticalPixels(int units) const { return Scaled(units, charHeight_, 8); }

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    const int left = HorizontalPixels(x);
    const int top = VerticalPixels(y);
    return QRect(left, top, HorizontalPixels(x + width) - left, VerticalPixels(y + height) - top);
}
