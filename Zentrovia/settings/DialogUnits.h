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
    // back to the application font's family when nothing matches.
    static QFont DialogFont(int pointSize);

    int averageCharWidth() const { return averageCharWidth_; }
    int charHeight() const { return charHeight_; }

    QRect ToPixels(int x, int y, int width, int height) const;
    int HorizontalPixels(int units) const;
    int VerticalPixels(int units) const;

private:
    int averageCharWidth_;
    int charHeight_;
};
