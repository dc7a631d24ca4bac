#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "Zentrovia/settings/UpdateCheckSchedule.h"
#include "update/UpdateSignature.h"

class SettingsAccess;

// The main program's half of an update, without any window: the schedule and the signed manifest. The
// manifest lands in the installation folder (the current directory), where the updater looks for it, or in
// the user's state folder when the installation is not writable.

struct UpdateServer {
    std::string manifestUrl;
    std::optional<UpdatePublicKey> key;  // empty: no manifest is trusted
};

// The server and key this build was made for.
UpdateServer BuiltInUpdateServer();

// Whether the stored schedule makes the start-up check due today. When it is, the new stored date is
// written into `settings` and saved before anything is downloaded, so a failed download waits for the
// next period.
bool ApplyStartupSchedule(SettingsAccess& settings, const LocalDate& today);

// Downloads the manifest and its signature; the manifest takes its name only once its signature is good.
// The offered version text, or nothing (and no file left) when the download fails, the signature does not
// match or the build trusts no key. `cancel` ends a running download.
std::optional<std::string> FetchOfferedVersion(const UpdateServer& server, const std::atomic<bool>* cancel);

// Removes the manifest and its signature.
void DeleteManifest();
