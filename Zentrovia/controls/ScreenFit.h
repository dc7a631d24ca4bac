#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Skinned windows have no frame the user could drag them back by, so each one is kept wholly on the screen
// that holds most of the program's main window, inside the work area that screen leaves free of panels.

// Where a window that wants `wanted` goes to lie inside `area`: where it wants to be if it fits, otherwise
// moved the least distance that makes it fit. A window wider or taller than the area starts at its left
// or top edge.
QRect FitIntoArea(const QRect& wanted, const QRect& area);

// Of the work areas `screens` (one per screen), the index of the one that shares most pixels with `frame`,
// or, when it meets none, the one nearest to it; -1 without screens.
int ScreenHoldingMost(const QRect& frame, const QList<QRect>& screens);

// `wanted` fitted into the work area of the screen that holds most of `window`'s main window (the owner at
// the top of its chain of owners; `wanted` itself for the main window).
QRect FittedOnScreen(const QWidget& window, const QRect& wanted);
