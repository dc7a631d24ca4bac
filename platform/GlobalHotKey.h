#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

namespace platform {

// A desktop-wide hot key: the key is grabbed on the X11 root window and its presses are picked out of
// Qt's native events. Needs the xcb platform; elsewhere registration fails quietly.
class GlobalHotKey : public QAbstractNativeEventFilter {
public:
    explicit GlobalHotKey(std::function<void()> onPressed);
    ~GlobalHotKey() override;
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // Windows virtual-key code and registration-form modifiers. Replaces an earlier key; false when the
    // key has no X equivalent or another client holds it.
    bool Register(int virtualKeyCode, int registrationModifiers);
    void Unregister();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> onPressed_;
    unsigned int keyCode_ = 0;  // 0 while nothing is grabbed
    unsigned int modifierMask_ = 0;
};

}  // namespace platform
