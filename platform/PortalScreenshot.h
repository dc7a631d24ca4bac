#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/DesktopPortal.h"

namespace platform::portal {

// A first screenshot may wait for the user to allow it in a dialog of the desktop.
inline constexpr std::chrono::seconds kScreenshotTimeout{25};

// Asks the portal for a picture of the whole desktop, without its interactive dialog. `done` runs once on
// this thread with the picture's local file, or with nothing and why; not at all when `owner` is deleted
// first.
using ScreenshotTaken = std::function<void(std::optional<std::string> file, const std::string& whyNot)>;
void RequestScreenshot(QObject* owner, const DesktopPortal& portal, ScreenshotTaken done,
                       std::chrono::milliseconds timeout = kScreenshotTimeout);

}  // namespace platform::portal
