#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/DesktopPortal.h"
#include "platform/GlobalHotKey.h"

namespace platform {
class MessageWindow;
namespace portal {
class PortalShortcut;
}
}  // namespace platform

// The desktop-wide screenshot key: each press writes the window's area of the primary screen as a bitmap
// file "Zentrovia.bmp" into the chosen folder, and keeps the window above the others.
//
// On X11 the key is grabbed on the root window and the screen copied from the X server. A Wayland session
// (where the program runs through XWayland) sees neither keys pressed in other programs' windows nor their
// pictures, so there the desktop portal binds the key and takes the picture, when it offers both; otherwise
// the X11 way stays. The portal is asked in the background: nothing waits for it, and whatever it fails to
// do costs one line on standard error and no file.
class ScreenshotKey {
public:
    // Which way the key is registered and how far that got, for the settings page.
    struct Registration {
        enum class Route { X11, DesktopPortal };
        enum class State { None, Asking, Registered, Refused };
        Route route = Route::X11;
        State state = State::None;
        std::string desktopTrigger;  // the trigger the desktop reports (portal only)
    };

    explicit ScreenshotKey(platform::MessageWindow& window);
    ~ScreenshotKey();

    // Stored-form modifiers; replaces an earlier key. A refused key leaves no key, silently on X11; the
    // portal's answer comes later (CurrentRegistration), and false means the key has no X key symbol.
    bool Register(int virtualKeyCode, int storedModifiers);
    void Unregister();

    void TakeScreenshot();

    const Registration& CurrentRegistration() const { return registration_; }
    // Called whenever CurrentRegistration changes.
    std::function<void()> registrationChanged;

    std::string folder;

private:
    struct Key {
        int virtualKeyCode;
        int storedModifiers;
        bool operator==(const Key&) const = default;
    };

    void OnPortalFound(std::optional<platform::portal::DesktopPortal> portal, const std::string& whyNot);
    bool RegisterOnX11(const Key& key);
    bool BindThroughPortal(const Key& key);
    void TakeX11Screenshot();
    void TakePortalScreenshot();
    void SetRegistration(Registration registration);

    platform::MessageWindow& window_;
    platform::GlobalHotKey hotKey_;
    QObject portalRequests_;  // owns what is under way with the portal; deleting it drops the answers
    bool findingPortal_ = false;
    std::optional<Key> key_;  // the key asked for, registered once the route is known
    std::optional<platform::portal::DesktopPortal> portal_;
    std::unique_ptr<platform::portal::PortalShortcut> portalKey_;
    bool portalShotUnderWay_ = false;
    Registration registration_;
};

// What the settings page says about the registration.
std::string DescribeRegistration(const ScreenshotKey::Registration& registration);
