#include "Zentrovia/settings/UpdateCheckRunner.h"

#include <QObject>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <thread>

#include "core/SettingsAccess.h"
#include "platform/MessageBox.h"
#include "platform/StartProgram.h"
#include "update/PackageManagedInstallation.h"
#include "update/UpdateNames.h"
#include "update/VersionText.h"

using namespace update_names;

namespace {

struct FetchOutcome {
    std::optional<std::string> offeredVersion;  // nothing: no trusted manifest came
    bool packageManaged = false;                // asked only after a fetch, as it may run dpkg
};

// Fetches the manifest on its own thread and hands the outcome to `finish` on the owner's thread. It is a
// child of the owner, so it goes with it: the fetch is then cancelled and `finish` never runs.
class ManifestFetch : public QObject {
public:
    using Finish = std::function<void(const FetchOutcome&)>;

    static void Start(QWidget& owner, UpdateServer server, Finish finish) {
        if (owner.findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly) != nullptr) return;
        new ManifestFetch(owner, std::move(server), std::move(finish));
    }

    ~ManifestFetch() override {
        cancel_ = true;
        worker_.join();
    }

private:
    // Found by name among the owner's children, as the class has no meta-object of its own.
    static constexpr const char* kObjectName = "ZentroviaManifestFetch";

    ManifestFetch(QWidget& owner, UpdateServer server, Finish finish) : QObject(&owner) {
        setObjectName(kObjectName);
        worker_ = std::thread([this, server = std::move(server), finish = std::move(finish)] {
            FetchOutcome outcome;
            outcome.offeredVersion = FetchOfferedVersion(server, &cancel_);
            std::error_code error;
            outcome.packageManaged =
                outcome.offeredVersion && IsPackageManaged(std::filesystem::current_path(error));
            QMetaObject::invokeMethod(
                this,
                [this, outcome, finish] {
                    // Finished before `finish` runs, so a check it starts is not taken for this one.
                    setParent(nullptr);
                    deleteLater();
                    finish(outcome);
                },
                Qt::QueuedConnection);
        });
    }

    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

constexpr const char* kNewVersionCaption = "New version available";

bool UserWantsUpdate(QWidget& owner) {
    return platform::ShowMessageBox(
               {.text = "A newer version of Zentrovia is available. Do you want to download it now?",
                .caption = kNewVersionCaption,
                .buttons = platform::MessageButtons::YesNo,
                .owner = &owner}) == platform::MessageAnswer::Yes;
}

// A newer version was found: true when the user wants the updater started. An installation of the package
// manager is updated by it, so the user is only told so.
bool OfferUpdate(QWidget& owner, const FetchOutcome& outcome) {
    if (!outcome.packageManaged) return UserWantsUpdate(owner);
    platform::ShowMessageBox(
        {.text = "A newer version of Zentrovia is available. This installation belongs to the system's "
                 "package manager: the update comes through it.",
         .caption = kNewVersionCaption,
         .buttons = platform::MessageButtons::Ok,
         .owner = &owner});
    return false;
}

// A newer version that the user accepted: true. Otherwise the manifest goes, so no updater run can find one
// that was refused.
bool UpdateAccepted(QWidget& owner, const std::string& installed, const FetchOutcome& outcome) {
    if (!outcome.offeredVersion) return false;
    if (IsNewerVersion(installed, *outcome.offeredVersion) && OfferUpdate(owner, outcome)) return true;
    DeleteManifest();
    return false;
}

// The installed version text; empty, which no version is newer than, when the settings cannot be read.
std::string InstalledVersion(SettingsAccess& settings) {
    std::string installed;
    if (!settings.ReadSettingText(kInstalledVersionPath, installed)) installed.clear();
    return installed;
}

}  // namespace

void RunStartupUpdateCheck(SettingsAccess& settings, QWidget& mainWindow, std::function<void()> requestClose,
                           const UpdateServer& server) {
    if (!ApplyStartupSchedule(settings, TodayLocalDate())) return;
    const std::string installed = InstalledVersion(settings);
    ManifestFetch::Start(mainWindow, server,
                         [&mainWindow, installed, requestClose](const FetchOutcome& outcome) {
                             if (!UpdateAccepted(mainWindow, installed, outcome)) return;
                             // The manifest stays for the updater.
                             platform::StartProgram(kUpdaterAtStartup);
                             requestClose();
                         });
}

void CheckForUpdateNow(QWidget& page, std::function<void()> closeProgram, const UpdateServer& server) {
    SettingsAccess settings;
    const std::string installed = settings.OpenSettings() ? InstalledVersion(settings) : std::string();
    ManifestFetch::Start(page, server, [&page, installed, closeProgram](const FetchOutcome& outcome) {
        if (!UpdateAccepted(page, installed, outcome)) return;
        platform::StartProgram(kUpdaterOnDemand);
        closeProgram();
    });
}
