#pragma once

#include <QImage>
#include <QSize>

// The main window's eye: a strip of frameCount frames; over one loop the iris glances left and right
// and the pupil breathes, so the last frame leads smoothly back into the first.
QImage MakeEyeStrip(QSize frameSize, int frameCount);
