#pragma once

#include <string>

#include "platform/GlobalHotKey.h"

namespace platform {
class MessageWindow;
}

// The desktop-wide screenshot key: each press writes the window's area of the primary screen as a bitmap
// file "Zentrovia.bmp" into the chosen folder, and keeps the window above the others.
class ScreenshotKey {
public:
    explicit ScreenshotKey(platform::MessageWindow& window);

    // Stored-form modifiers; replaces an earlier key. A refused key leaves no key, silently.
    bool Register(int virtualKeyCode, int storedModifiers);
    void Unregister() { hotKey_.Unregister(); }

    void TakeScreenshot();

    std::string folder;

private:
    platform::MessageWindow& window_;
    platform::GlobalHotKey hotKey_;
};
