#include "Zentrovia/TuningRefusedNotice.h"
#include "Zentrovia/guardian/FanGuardian.h"
#include "Zentrovia/mainwindow/ApplicationStart.h"
#include "Zentrovia/mainwindow/CGpuInfoDlg.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/overclock/CClockSetDlg.h"
#include "Zentrovia/settings/CSetDlg.h"
#include "Zentrovia/settings/UpdateCheckRunner.h"
#include "ZentroviaUpdate/StagedInstall.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "platform/ProgramFolder.h"

int main(int, char** argv) {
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
        SettingsDialogServices services;
        services.checkForUpdateNow = [](QWidget& page) { CheckForUpdateNow(page, EndProgramAtOnce); };
        RunSettingsDialog(owner, std::move(services));
    };
    parts.runStartupUpdateCheck = [](SettingsAccess& settings, CZentroviaDlg& owner) {
        RunStartupUpdateCheck(settings, owner,
                              [&owner] { owner.PostWindowMessage(platform::WM_CLOSE, 0, 0); });
    };
    parts.fanHandedBack = [&guardian] { guardian.ReportOrderlyExit(); };
    RemoveUpdateLeftovers(platform::ProgramFolder());
    const int exitCode = RunZentrovia(argv[0], std::move(parts));

    ReleaseGpuAccess();
    return exitCode;
}
