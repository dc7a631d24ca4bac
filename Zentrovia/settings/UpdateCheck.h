#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "Zentrovia/settings/UpdateCheckSchedule.h"
#include "ZentroviaUpdate/UpdateSignature.h"

class SettingsAccess;

// The main program's half of an update, without any window: the schedule, the manifest and the versions.
// Files are named relative to the current directory, the installation folder.

struct UpdateServer {
    std::string manifestUrl;
    std::optional<UpdatePublicKey> key;  // empty: no manifest is trusted
};

// The server and key this build was made for.
UpdateServer BuiltInUpdateServer();

// Versions compare as the integer values of their texts ("10" is newer than "9"; "1.10" is "1").
bool IsNewerVersion(std::string_view installedText, std::string_view offeredText);

// Whether the stored schedule makes the start-up check due today. When it is, the new stored date is
// written into `settings` and saved before anything is downloaded, so a failed download waits for the
// next period.
bool ApplyStartupSchedule(SettingsAccess& settings, const LocalDate& today);

// Downloads the manifest and its detached signature into the installation folder, or into the user's state
// folder when the installation is not writable. A manifest without a
// valid signature counts as a failed download and is not kept. `cancel` ends a running download.
bool FetchSignedManifest(const UpdateServer& server, const std::atomic<bool>* cancel);

// The downloaded manifest's version text; empty when it cannot be read.
std::string OfferedVersionText();
void DeleteManifest();
