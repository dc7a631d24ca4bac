#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace platform::portal {

inline constexpr const char* kService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kObjectPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* kScreenshotInterface = "org.freedesktop.portal.Screenshot";

// The desktop portal on the session bus. Signals are taken only from `owner`, the portal's unique name, so
// that no other client of the bus can answer in its place.
struct DesktopPortal {
    QDBusConnection bus;
    QString owner;
};

// Connects to the session bus on a worker thread (the connection's greeting is a blocking call) and then
// asks the portal, through the event loop, for the version of both interfaces the screenshot key needs.
// `done` runs once on this thread with the portal, or with nothing and the reason; not at all when
// `context` is deleted first. Each question gets `timeout`.
using PortalFound = std::function<void(std::optional<DesktopPortal> portal, const std::string& whyNot)>;
void FindDesktopPortal(QObject* context, std::chrono::milliseconds timeout, PortalFound done);

}  // namespace platform::portal
