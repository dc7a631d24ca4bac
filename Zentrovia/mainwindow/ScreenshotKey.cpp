#include "Zentrovia/mainwindow/ScreenshotKey.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "Zentrovia/mainwindow/ScreenshotFile.h"
#include "platform/AtomicFile.h"
#include "platform/DisplayDepth.h"
#include "platform/HotKeyTranslation.h"
#include "platform/MessageWindow.h"
#include "platform/PortalReplies.h"
#include "platform/PortalScreenshot.h"
#include "platform/PortalShortcut.h"
#include "platform/PortalTrigger.h"
#include "platform/StayOnTop.h"

using Route = ScreenshotKey::Registration::Route;
using State = ScreenshotKey::Registration::State;

namespace {

// A portal that does not say within this time whether it has both interfaces counts as missing.
constexpr std::chrono::seconds kPortalSearchTimeout{5};
constexpr const char* kShortcutDescription = "Save a screenshot of the Zentrovia window";

void Complain(const std::string& text) { std::fprintf(stderr, "Zentrovia: %s\n", text.c_str()); }

State StateOf(platform::portal::PortalShortcut::Binding::State binding) {
    using Binding = platform::portal::PortalShortcut::Binding;
    switch (binding) {
        case Binding::State::Asking: return State::Asking;
        case Binding::State::Bound: return State::Registered;
        case Binding::State::Refused: return State::Refused;
    }
    return State::Refused;
}

// What a portal shot needs once its picture has arrived, taken when the key was pressed.
struct PortalShot {
    QRect area;     // X screen pixels
    QSize xScreen;  // the whole X screen, which the picture shows
    int displayDepth;
    std::string path;
};

// Reading, cropping and writing may touch slow disks: done on a thread of its own, which reports itself.
void SavePortalPicture(const std::string& pictureFile, const PortalShot& shot) {
    const platform::portal::PictureRead read = platform::portal::ReadPicture(pictureFile);
    if (read.picture.isNull()) {
        Complain("the desktop's screenshot cannot be read: " + read.failure);
        return;
    }
    const auto crop = PictureAreaFor(shot.area, shot.xScreen, read.picture.size());
    if (!crop) {
        Complain("the desktop's screenshot does not show the window");
        return;
    }
    // A folder that does not exist or cannot be written gets no file, and nothing is reported, as on X11.
    platform::ReplaceFileAtomically(shot.path, EncodeBitmapFile(read.picture.copy(*crop), shot.displayDepth));
}

}  // namespace

ScreenshotKey::ScreenshotKey(platform::MessageWindow& window)
    : window_(window), hotKey_([this] { TakeScreenshot(); }) {
    if (std::getenv("WAYLAND_DISPLAY") == nullptr) return;
    findingPortal_ = true;
    platform::portal::FindDesktopPortal(
        &portalRequests_, kPortalSearchTimeout,
        [this](std::optional<platform::portal::DesktopPortal> portal, const std::string& whyNot) {
            OnPortalFound(std::move(portal), whyNot);
        });
}

ScreenshotKey::~ScreenshotKey() = default;

void ScreenshotKey::OnPortalFound(std::optional<platform::portal::DesktopPortal> portal,
                                  const std::string& whyNot) {
    findingPortal_ = false;
    if (portal) {
        portal_ = std::move(portal);
        portalKey_ = std::make_unique<platform::portal::PortalShortcut>(
            *portal_, QString::fromLatin1(kShortcutDescription), [this] { TakeScreenshot(); },
            [this](const platform::portal::PortalShortcut::Binding& binding) {
                const State state = StateOf(binding.state);
                if (state == State::Refused)
                    Complain("the desktop did not bind the screenshot key: " + binding.failure);
                SetRegistration({Route::DesktopPortal, state, binding.trigger.toStdString()});
            });
    } else {
        Complain("no desktop portal for the screenshot key (" + whyNot + "); the key is grabbed on X11");
    }
    if (!key_) return;
    if (portal_) {
        BindThroughPortal(*key_);
    } else {
        RegisterOnX11(*key_);
    }
}

bool ScreenshotKey::Register(int virtualKeyCode, int storedModifiers) {
    const Key key{virtualKeyCode, storedModifiers};
    // Each new binding may make the desktop ask the user again: the settings dialog's OK with the key
    // unchanged keeps the binding there is, and the trigger the user may have chosen for it.
    const bool boundOrAsking =
        registration_.state == State::Registered || registration_.state == State::Asking;
    if (portal_ && key_ == key && boundOrAsking) return true;
    key_ = key;
    if (findingPortal_) {
        SetRegistration({Route::DesktopPortal, State::Asking, {}});
        return true;
    }
    return portal_ ? BindThroughPortal(*key_) : RegisterOnX11(*key_);
}

bool ScreenshotKey::RegisterOnX11(const Key& key) {
    const bool grabbed =
        hotKey_.Register(key.virtualKeyCode, platform::RegistrationModifiers(key.storedModifiers));
    SetRegistration({Route::X11, grabbed ? State::Registered : State::Refused, {}});
    return grabbed;
}

bool ScreenshotKey::BindThroughPortal(const Key& key) {
    const auto trigger =
        platform::PortalTrigger(key.virtualKeyCode, platform::RegistrationModifiers(key.storedModifiers));
    if (!trigger) {
        portalKey_->Release();
        SetRegistration({Route::DesktopPortal, State::Refused, {}});
        return false;
    }
    portalKey_->Bind(QString::fromStdString(*trigger));
    return true;
}

void ScreenshotKey::Unregister() {
    key_.reset();
    hotKey_.Unregister();
    if (portalKey_) portalKey_->Release();
    SetRegistration({registration_.route, State::None, {}});
}

void ScreenshotKey::TakeScreenshot() {
    if (portal_) {
        TakePortalScreenshot();
    } else {
        TakeX11Screenshot();
    }
}

void ScreenshotKey::TakeX11Screenshot() {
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

void ScreenshotKey::TakePortalScreenshot() {
    const platform::WindowRect frame = window_.ScreenRect();
    platform::KeepAboveOtherWindows(window_);
    // One request at a time: presses on a portal that does not answer do not pile up.
    if (portalShotUnderWay_ || frame.Width() <= 0 || frame.Height() <= 0) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto area = ClipToScreen({frame.left, frame.top, frame.right, frame.bottom}, screen->geometry());
    if (!area) return;
    const PortalShot shot{*area, screen->virtualSize(), platform::DisplayBitsPerPixel(),
                          ScreenshotPath(folder)};
    portalShotUnderWay_ = true;
    platform::portal::RequestScreenshot(
        &portalRequests_, *portal_, [this, shot](std::optional<std::string> file, const std::string& whyNot) {
            portalShotUnderWay_ = false;
            if (!file) {
                Complain("the desktop took no screenshot: " + whyNot);
                return;
            }
            QThread* saving = QThread::create(SavePortalPicture, *file, shot);
            QObject::connect(saving, &QThread::finished, saving, &QObject::deleteLater);
            saving->start();
        });
}

void ScreenshotKey::SetRegistration(Registration registration) {
    registration_ = std::move(registration);
    if (registrationChanged) registrationChanged();
}

std::string DescribeRegistration(const ScreenshotKey::Registration& registration) {
    const bool portal = registration.route == Route::DesktopPortal;
    switch (registration.state) {
        case State::None: return portal ? "Desktop shortcut: none" : "X11 key grab: none";
        case State::Asking: return "Desktop shortcut: asking";
        case State::Refused: return portal ? "Desktop shortcut refused" : "X11 key grab refused";
        case State::Registered:
            if (!portal) return "X11 key grab";
            return registration.desktopTrigger.empty() ? "Desktop shortcut: no key"
                                                       : "Desktop shortcut: " + registration.desktopTrigger;
    }
    return {};
}
