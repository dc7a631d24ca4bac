#include "Zentrovia/TuningRefusedNotice.h"
#include "Zentrovia/guardian/FanGuardian.h"
#include "Zentrovia/mainwindow/ApplicationStart.h"
#include "Zentrovia/mainwindow/CGpuInfoDlg.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/overclock/CClockSetDlg.h"
#include "Zentrovia/settings/CSetDlg.h"
#include "Zentrovia/settings/UpdateCheckRunner.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserFiles.h"
#include "update/StagedInstall.h"

int main(int, char** argv) {
    const auto started = std::filesystem::file_time_type::clock::now();
    // An update cut off by a kill or a power cut is finished or undone before any file of the installation
    // is opened.
    RecoverInterruptedUpdate(platform::ProgramFolder());
    // The driver is connected here, before anything else runs, and released once, when the run is over.
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound) {
        ShowDriverMissingError();
        return 0;
    }
    WatchForRefusedTuning();
    // From here on a fan left at a fixed level by a killed or crashed run is handed back by the guardian.
    FanGuardian guardian;
    guardian.Start(platform::ProgramFolder() + "/" + kGuardianProgram, gpu::LoadedDriverLibraryPath());

    MainWindowParts parts;
    parts.makeGpuInfoWindow = [](CZentroviaDlg* owner) -> CDialogBase* {
        // A GPU picked there is the one the clock and voltage windows show from then on.
        return new CGpuInfoDlg(*owner, [owner] {
            if (ClockSettingsWindow* clock = owner->ClockWindow()) clock->ReloadFromCard();
        });
    };
    parts.makeClockWindow = [](CZentroviaDlg* owner) -> ClockSettingsWindow* {
        return new CClockSetDlg(owner, owner->fanControl());
    };
    parts.makeMonitorWindow = [](CZentroviaDlg* owner) -> CDialogBase* { return new CMonitorDlg(owner); };
    parts.runSettingsDialog = [](CZentroviaDlg& owner) {
        // Once "Check now" has started the updater, the dialog closes as cancelled and then the program
        // through its normal close, as at the start-up check.
        bool updaterStarted = false;
        SettingsDialogServices services;
        services.checkForUpdateNow = [&updaterStarted](QWidget& page) {
            CheckForUpdateNow(page, [&updaterStarted, &page] {
                updaterStarted = true;
                page.window()->close();
            });
        };
        RunSettingsDialog(owner, std::move(services));
        if (updaterStarted) owner.PostWindowMessage(platform::WM_CLOSE, 0, 0);
    };
    parts.runStartupUpdateCheck = [](SettingsAccess& settings, CZentroviaDlg& owner) {
        RunStartupUpdateCheck(settings, owner,
                              [&owner] { owner.PostWindowMessage(platform::WM_CLOSE, 0, 0); });
    };
    parts.fanHandedBack = [&guardian] { guardian.ReportOrderlyExit(); };
    // Temporary files of settings saves that a killed run left behind.
    platform::RemoveLeftoverTemporaries(
        platform::UserFolder(platform::UserFileKind::Settings, platform::ProgramFolder()), started);
    const int exitCode = RunZentrovia(argv[0], std::move(parts));

    ReleaseGpuAccess();
    return exitCode;
}
