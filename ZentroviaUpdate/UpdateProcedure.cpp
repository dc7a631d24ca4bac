#include "ZentroviaUpdate/UpdateProcedure.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "ZentroviaUpdate/ArchiveExtraction.h"
#include "ZentroviaUpdate/PackageManagedInstallation.h"
#include "ZentroviaUpdate/StagedInstall.h"
#include "ZentroviaUpdate/UpdateManifest.h"
#include "ZentroviaUpdate/UpdateNames.h"
#include "core/SettingsAccess.h"
#include "platform/Download.h"
#include "platform/ProcessList.h"
#include "platform/StartProgram.h"

namespace fs = std::filesystem;
using namespace update_names;

namespace {

constexpr std::chrono::seconds kConnectTimeout{15};
// An archive of a few hundred megabytes on a slow line.
constexpr std::chrono::seconds kArchiveTimeout{1800};

struct ManifestFields {
    std::string archiveUrl;
    std::string version;
};

ManifestFields ReadManifest(const fs::path& file) {
    return {ManifestElementText(file.string(), kManifestArchivePath),
            ManifestElementText(file.string(), kManifestVersionPath)};
}

bool Download(const std::string& url, const fs::path& file) {
    return platform::DownloadToFile({.url = url,
                                     .path = file.string(),
                                     .connectTimeout = kConnectTimeout,
                                     .totalTimeout = kArchiveTimeout});
}

bool DownloadVerifiedArchive(const ManifestFields& manifest, const UpdaterSetup& setup) {
    const fs::path archive = setup.installation / kArchiveFile;
    const fs::path signature = setup.installation / (std::string(kArchiveFile) + kSignatureSuffix);
    return Download(manifest.archiveUrl, archive) &&
           Download(manifest.archiveUrl + kSignatureSuffix, signature) && setup.key &&
           VerifyFileSignature(archive.string(), manifest.version, signature.string(), *setup.key);
}

// A settings file that cannot be updated is not a failure: the program keeps offering the update.
void RecordVersion(const fs::path& installation, const std::string& version) {
    SettingsAccess settings;
    if (settings.OpenSettings((installation / SettingsAccess::kSettingsFile).string()) &&
        settings.WriteSettingText(kInstalledVersionPath, version)) {
        settings.SaveSettings();
    }
}

// Returns whether the main program is to be started again.
bool RunProcedure(const UpdaterSetup& setup) {
    // Replacing a package's files would leave the package manager's record wrong.
    if (IsPackageManaged(setup.installation)) return false;
    RemoveUpdateLeftovers(setup.installation);
    const fs::path manifestFile = setup.installation / kManifestFile;
    if (!ManifestLoads(manifestFile.string())) return false;
    while (IsMainProgramRunning()) std::this_thread::sleep_for(setup.searchPause);
    // Read after the wait, as the main program may have replaced it meanwhile.
    const ManifestFields manifest = ReadManifest(manifestFile);
    if (!DownloadVerifiedArchive(manifest, setup) ||
        ExtractArchive((setup.installation / kArchiveFile).string(), setup.installation.string()) != 0) {
        return false;
    }
    RecordVersion(setup.installation, manifest.version);
    return true;
}

void DeleteWorkingFiles(const fs::path& installation) {
    std::error_code ignored;
    for (const std::string& name : {std::string(kManifestFile), std::string(kArchiveFile),
                                    std::string(kArchiveFile) + kSignatureSuffix}) {
        fs::remove(installation / name, ignored);
    }
}

}  // namespace

bool IsMainProgramRunning() {
    const auto names = platform::RunningExecutableNames();
    return names && std::find(names->begin(), names->end(), kMainProgram) != names->end();
}

int UpdateWorker(UpdaterWindow& window, const UpdaterSetup& setup) {
    window.SetStatusText(kUpgradingText);
    const bool restart = RunProcedure(setup);
    if (!restart) window.ShowUpgradeFails();
    DeleteWorkingFiles(setup.installation);
    if (restart) platform::StartProgram((setup.installation / kMainProgram).string());
    window.RequestClose();
    return 1;
}
