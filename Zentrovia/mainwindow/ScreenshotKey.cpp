#include "Zentrovia/mainwindow/ScreenshotKey.h"

#include <QGuiApplication>
#include <QScreen>

#include "Zentrovia/mainwindow/ScreenshotFile.h"
#include "platform/AtomicFile.h"
#include "platform/DisplayDepth.h"
#include "platform/HotKeyTranslation.h"
#include "platform/MessageWindow.h"
#include "platform/StayOnTop.h"

ScreenshotKey::ScreenshotKey(platform::MessageWindow& window)
    : window_(window), hotKey_([this] { TakeScreenshot(); }) {}

bool ScreenshotKey::Register(int virtualKeyCode, int storedModifiers) {
    return hotKey_.Register(virtualKeyCode, platform::RegistrationModifiers(storedModifiers));
}

void ScreenshotKey::TakeScreenshot() {
    const platform::WindowRect frame = window_.ScreenRect();
    platform::KeepAboveOtherWindows(window_);
    if (frame.Width() <= 0 || frame.Height() <= 0) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto area = ClipToScreen({frame.left, frame.top, frame.right, frame.bottom}, screen->geometry());
    if (!area) return;
    const QImage picture =
        screen->grabWindow(0, area->x(), area->y(), area->width(), area->height()).toImage();
    if (picture.isNull()) return;
    // A folder that does not exist or cannot be written gets no file, and nothing is reported.
    platform::ReplaceFileAtomically(ScreenshotPath(folder),
                                    EncodeBitmapFile(picture, platform::DisplayBitsPerPixel()));
}
