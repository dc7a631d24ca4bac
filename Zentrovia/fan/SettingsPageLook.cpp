#include "Zentrovia/fan/SettingsPageLook.h"

#include <QWidget>

DialogUnits MakeSettingsPage(QWidget& page, int pointSize) {
    const QFont font = DialogUnits::DialogFont(pointSize);
    page.setFont(font);
    page.setAutoFillBackground(true);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    return DialogUnits(font);
}

void PlaceControl(QWidget& control, const DialogUnits& units, const QRect& rect) {
    control.setGeometry(units.ToPixels(rect.x(), rect.y(), rect.width(), rect.height()));
}
