#pragma once

#include <QImage>
#include <QSize>

// Round title-bar buttons that carry a drawn glyph instead of a caption.
QImage MakeCloseButton(QSize frameSize);
QImage MakeMinimiseButton(QSize frameSize);
QImage MakeSettingsButton(QSize frameSize);
