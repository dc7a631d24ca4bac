#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The one palette of the skin: graphite panels, the controls' red accent, grey text.
namespace SkinColor {
inline const QColor kAccent{200, 0, 0, 204};  // ARGB 0xCCC80000, the red the controls draw with
inline const QColor kAccentBright{255, 48, 32};
inline const QColor kAccentDeep{110, 0, 0};
inline const QColor kPanelTop{58, 61, 66};
inline const QColor kPanelBottom{27, 29, 32};
inline const QColor kTitleTop{46, 48, 52};
inline const QColor kTitleBottom{20, 21, 23};
inline const QColor kOutline{8, 9, 10};
inline const QColor kHighlight{255, 255, 255, 34};
inline const QColor kWell{12, 13, 15};
inline const QColor kText{180, 180, 180};  // ARGB 0xFFB4B4B4, the labels' grey
inline const QColor kTextDim{118, 122, 128};
inline const QColor kTextBright{226, 226, 226};
}  // namespace SkinColor

// The family of font/NEWSGOTL.ttf once LoadSkinFont has registered it; sans-serif until then. Only the
// regular weight exists in that file, so the skin never asks for bold.
bool LoadSkinFont(const QString& fontFile);
QFont SkinFont(qreal pixelSize);
