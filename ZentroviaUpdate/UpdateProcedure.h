#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "ZentroviaUpdate/UpdateSignature.h"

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
    std::filesystem::path installation;  // the folder the working files and the update land in
    std::optional<UpdatePublicKey> key;  // empty: no archive is authentic
    std::chrono::milliseconds searchPause{500};
};

inline constexpr const char* kUpgradingText = "upgrading";

// True while a process whose executable is named exactly like the main program exists.
bool IsMainProgramRunning();

// The worker's whole procedure: refuse an installation of the package manager, wait for the main program to
// end, download and verify the archive named in the manifest, install it, record the new version, delete the
// working files, start the main program again after a success only, and ask the window to close. Returns 1.
int UpdateWorker(UpdaterWindow& window, const UpdaterSetup& setup);
