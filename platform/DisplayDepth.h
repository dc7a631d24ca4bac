#pragma once

namespace platform {

// Bits per pixel of the primary display as a screen bitmap holds them: on X11 the pixmap format of the
// root window's depth (32 for the usual depth 24), elsewhere the screen's depth.
int DisplayBitsPerPixel();

}  // namespace platform
