#pragma once

#include <QRect>

#include "Zentrovia/settings/DialogUnits.h"

class QWidget;

// What every settings page shares: a white background and the dialogs' font at the page's point size. The
// returned units turn the page's layout (dialog units) into pixels.
DialogUnits MakeSettingsPage(QWidget& page, int pointSize);

// Places `control` at `rect`, given in dialog units.
void PlaceControl(QWidget& control, const DialogUnits& units, const QRect& rect);
