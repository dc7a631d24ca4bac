#pragma once

#include <QFont>
#include <QRect>

// Dialog units as the platform turns them into pixels: one horizontal unit is a quarter of the dialog font's
// average character width, one vertical unit an eighth of its character height. The average width is that of
// the 52 Latin letters, rounded to whole pixels as the platform rounds it.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // The dialogs' font "MS Shell Dlg" at `pointSize`: fontconfig substitutes the family it has, and Qt falls
    // back to the application font's family when nothing matches. A semi-condensed face is asked for where
    // the family has one (DejaVu Sans Condensed): its widths at 8 and 9 points give the dialog units the
    // pages were laid out in, so a page fits its tab; the regular DejaVu Sans is a unit wider at 8 points.
    static QFont DialogFont(int pointSize);

    int averageCharWidth() const { return averageCharWidth_; }
    int charHeight() const { return charHeight_; }

    QRect ToPixels(int x, int y, int width, int height) const;
    QRect ToPixels(const QRect& units) const {
        return ToPixels(units.x(), units.y(), units.width(), units.height());
    }
    int HorizontalPixels(int units) const;
    int VerticalPixels(int units) const;

private:
    int averageCharWidth_;
    int charHeight_;
};
