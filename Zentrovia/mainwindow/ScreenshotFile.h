#pragma once

#include <QImage>
#include <QRect>
#include <optional>
#include <string>

// The screen area to copy: the window rectangle cut to the primary screen's geometry (which need not start
// at 0, 0 when there are several screens); nothing when no pixel is left. `window` uses exclusive right and
// bottom edges, like a Windows rectangle.
struct WindowEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<QRect> ClipToScreen(const WindowEdges& window, const QRect& screen);

// Bits per pixel and colour-table bytes written for a display depth (planes times bits per pixel).
struct BitmapDepth {
    int bitsPerPixel = 0;
    int colourTableBytes = 0;
};
BitmapDepth BitmapDepthFor(int displayDepth);

// A Windows bitmap file (file header, 40-byte information header, colour table, bottom-up rows padded to
// four bytes) of `picture` at the depth the display has.
std::string EncodeBitmapFile(const QImage& picture, int displayDepth);

// The file a shot goes to: the folder text with "/Zentrovia.bmp" appended as it stands, so an empty folder
// means the root and a trailing separator doubles.
std::string ScreenshotPath(const std::string& folder);

// Where `area` (X screen pixels) lies in a picture of the whole X screen of size `xScreen` that the desktop
// took at another resolution (`picture`): each edge scaled by the ratio of the sizes, then cut to the
// picture; nothing when no pixel is left.
std::optional<QRect> PictureAreaFor(const QRect& area, const QSize& xScreen, const QSize& picture);
