#pragma once

#include <QFont>
#include <QRect>

class QPaintDevice;

// Dialog units as the platform turns them into pixels: one horizontal unit is a quarter of the dialog font's
// average character width, one vertical unit an eighth of its character height. The average width is that of
// the 52 Latin letters. Both are measured on the font as it is drawn on the device's screen, so that every
// box grows with the font (a larger point size, a screen of more dots per inch) and keeps holding its text.
class DialogUnits {
public:
    DialogUnits(const QFont& font, const QPaintDevice* device);

    // The dialogs' font at `pointSize`. Liberation Sans has the letter widths the pages were laid out for:
    // measured by its own average, every text fits the box the layout gives it. Where it is missing, the
    // generic sans-serif family stands in.
    static QFont DialogFont(int pointSize);

    double averageCharWidth() const { return averageCharWidth_; }
    int charHeight() const { return charHeight_; }

    QRect ToPixels(int x, int y, int width, int height) const;
    QRect ToPixels(const QRect& units) const {
        return ToPixels(units.x(), units.y(), units.width(), units.height());
    }
    int HorizontalPixels(int units) const;
    int VerticalPixels(int units) const;

private:
    double averageCharWidth_;
    int charHeight_;
};
