#include "Zentrovia/settings/UpdateCheckRunner.h"

#include <QObject>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "Zentrovia/core/SettingsAccess.h"
#include "ZentroviaUpdate/UpdateNames.h"
#include "platform/MessageBox.h"
#include "platform/StartProgram.h"

using namespace update_names;

namespace {

// Fetches the manifest on its own thread and hands the outcome to `finish` on the owner's thread. It is a
// child of the owner, so it goes with it: the fetch is then cancelled and `finish` never runs.
class ManifestFetch : public QObject {
public:
    using Finish = std::function<void(bool fetched)>;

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
            const bool fetched = FetchSignedManifest(server, &cancel_);
            QMetaObject::invokeMethod(
                this,
                [this, fetched, finish] {
                    // Finished before `finish` runs, so a check it starts is not taken for this one.
                    setParent(nullptr);
                    deleteLater();
                    finish(fetched);
                },
                Qt::QueuedConnection);
        });
    }

    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

bool UserWantsUpdate(QWidget& owner) {
    return platform::ShowMessageBox(
               {.text = "A newer version of Zentrovia is available. Do you want to download it now?",
                .caption = "New version available",
                .buttons = platform::MessageButtons::YesNo,
                .owner = &owner}) == platform::MessageAnswer::Yes;
}

}  // namespace

void RunStartupUpdateCheck(SettingsAccess& settings, QWidget& mainWindow, std::function<void()> requestClose,
                           const UpdateServer& server) {
    if (!ApplyStartupSchedule(settings, TodayLocalDate())) return;
    std::string installed;
    settings.ReadSettingText(kInstalledVersionPath, installed);
    ManifestFetch::Start(mainWindow, server, [&mainWindow, installed, requestClose](bool fetched) {
        if (!fetched) return;
        if (IsNewerVersion(installed, OfferedVersionText()) && UserWantsUpdate(mainWindow)) {
            // The manifest stays for the updater.
            platform::StartProgram(kUpdaterAtStartup);
            requestClose();
            return;
        }
        DeleteManifest();
    });
}

void EndProgramAtOnce() { std::_Exit(0); }

void CheckForUpdateNow(QWidget& page, std::function<void()> endProgram, const UpdateServer& server) {
    SettingsAccess settings;
    std::string installed;
    if (settings.OpenSettings()) settings.ReadSettingText(kInstalledVersionPath, installed);
    ManifestFetch::Start(page, server, [&page, installed, endProgram](bool fetched) {
        if (!fetched) return;
        if (!IsNewerVersion(installed, OfferedVersionText())) {
            DeleteManifest();
            return;
        }
        if (!UserWantsUpdate(page)) return;
        platform::StartProgram(kUpdaterOnDemand);
        endProgram();
    });
}
