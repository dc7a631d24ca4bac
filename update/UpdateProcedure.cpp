#include "update/UpdateProcedure.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "core/SettingsAccess.h"
#include "platform/ProcessList.h"
#include "platform/StartProgram.h"
#include "update/ArchiveExtraction.h"
#include "update/PackageManagedInstallation.h"
#include "update/SignedDownload.h"
#include "update/SignedManifest.h"
#include "update/UpdateLock.h"
#include "update/UpdateNames.h"
#include "update/VersionText.h"

namespace fs = std::filesystem;
using namespace update_names;

namespace {

constexpr std::chrono::seconds kConnectTimeout{15};
// An archive of a few hundred megabytes on a slow line.
constexpr std::chrono::seconds kArchiveTimeout{1800};

enum class Outcome { Installed, Failed, Cancelled };

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

// Empty when the settings file or its version element cannot be read.
std::string InstalledVersion(const fs::path& installation) {
    SettingsAccess settings;
    std::string text;
    if (!settings.OpenSettings((installation / SettingsAccess::kSettingsFile).string()) ||
        !settings.ReadSettingText(kInstalledVersionPath, text)) {
        return {};
    }
    return text;
}

// False when the program still runs after the longest wait, the process list cannot be taken, or the
// wait was cancelled.
bool WaitForMainProgramToEnd(const UpdaterSetup& setup, const std::atomic<bool>* cancel) {
    const auto deadline = std::chrono::steady_clock::now() + setup.longestWait;
    while (IsMainProgramRunning(setup.installation)) {
        if (Cancelled(cancel) || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(setup.searchPause);
    }
    return !Cancelled(cancel);
}

Outcome RunProcedure(const UpdaterSetup& setup, const std::atomic<bool>* cancel) {
    // Replacing a package's files would leave the package manager's record wrong.
    if (!setup.key || IsPackageManaged(setup.installation)) return Outcome::Failed;
    const auto manifest = LoadSignedManifest(setup.installation, *setup.key);
    if (!manifest || !IsNewerVersion(InstalledVersion(setup.installation), manifest->version))
        return Outcome::Failed;
    if (!WaitForMainProgramToEnd(setup, cancel))
        return Cancelled(cancel) ? Outcome::Cancelled : Outcome::Failed;
    const fs::path archive = setup.installation / kArchiveFile;
    const bool downloaded = DownloadSigned({.url = manifest->archiveUrl,
                                            .file = archive,
                                            .trailer = manifest->version,
                                            .maxBytes = setup.maxArchiveBytes,
                                            .connectTimeout = kConnectTimeout,
                                            .totalTimeout = kArchiveTimeout,
                                            .cancel = cancel},
                                           *setup.key);
    if (!downloaded) return Cancelled(cancel) ? Outcome::Cancelled : Outcome::Failed;
    // From here on the close button waits: the install runs to its end.
    return InstallUpdate(archive.string(), setup.installation.string(), manifest->version) == 0
               ? Outcome::Installed
               : Outcome::Failed;
}

void DeleteWorkingFiles(const fs::path& installation) {
    RemoveManifest(installation);
    std::error_code ignored;
    fs::remove(installation / kArchiveFile, ignored);
    fs::remove(installation / (std::string(kArchiveFile) + kSignatureSuffix), ignored);
}

}  // namespace

bool IsMainProgramRunning(const fs::path& installation) {
    std::error_code error;
    const fs::path program = fs::weakly_canonical(installation / kMainProgram, error);
    const auto processes = platform::RunningProcesses();
    // A list that cannot be taken counts as running, so nothing is replaced under a live program.
    if (!processes) return true;
    return std::any_of(processes->begin(), processes->end(), [&](const platform::RunningProcess& process) {
        return process.user == geteuid() && fs::path(process.executable) == program;
    });
}

int UpdateWorker(UpdaterWindow& window, const UpdaterSetup& setup, const std::atomic<bool>* cancel) {
    window.SetStatusText(kUpgradingText);
    Outcome outcome = Outcome::Failed;
    // Another update's files are left alone.
    if (const std::unique_ptr<UpdateLock> lock = UpdateLock::Take(setup.installation)) {
        outcome = RunProcedure(setup, cancel);
        DeleteWorkingFiles(setup.installation);
    }
    if (outcome == Outcome::Failed) window.ShowUpgradeFails();
    if (outcome == Outcome::Installed) platform::StartProgram((setup.installation / kMainProgram).string());
    window.RequestClose();
    return 1;
}
