#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "update/UpdateLimits.h"
#include "update/UpdateSignature.h"

// What the update procedure does with its window. Every call is made from the worker thread and is safe
// there; ShowUpgradeFails returns when the user has closed the message.
class UpdaterWindow {
public:
    virtual ~UpdaterWindow() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ShowUpgradeFails() = 0;
    virtual void RequestClose() = 0;
};

struct UpdaterSetup {
    std::filesystem::path
        installation{};  // the updater's own folder: working files and the update land there
    std::optional<UpdatePublicKey> key{};  // empty: no update is authentic
    std::chrono::milliseconds searchPause{500};
    std::chrono::milliseconds longestWait{60000};  // for the main program to end
    std::uint64_t maxArchiveBytes = kMaxArchiveBytes;
};

inline constexpr const char* kUpgradingText = "upgrading";

// True while a process of this user runs the main program of `installation` (that very executable; another
// installation's program or another user's does not count).
bool IsMainProgramRunning(const std::filesystem::path& installation);

// The worker's whole procedure: refuse an installation of the package manager or one another update holds;
// check the manifest's signature and that its version is greater than the installed one (an unreadable
// settings file or version refuses); wait at most setup.longestWait for the main program to end; download
// the archive, verified before it takes its name; install it with the new version in one journalled change;
// delete the working files; start the main program again after a success only, and ask the window to close.
// Every failure shows "Upgrade fails" and leaves the installation as it was. `cancel` (the window's close
// button) ends the wait or the download without a message. Returns 1.
int UpdateWorker(UpdaterWindow& window, const UpdaterSetup& setup, const std::atomic<bool>* cancel = nullptr);
