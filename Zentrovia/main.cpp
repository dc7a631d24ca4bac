#include "Zentrovia/gpu/DriverLoader.h"
#include "Zentrovia/gpu/GpuAccess.h"
#include "Zentrovia/guardian/FanGuardian.h"
#include "Zentrovia/mainwindow/ApplicationStart.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/settings/UpdateCheckRunner.h"
#include "ZentroviaUpdate/StagedInstall.h"
#include "platform/ProgramFolder.h"

int main(int, char** argv) {
    // The driver is connected here, before anything else runs, and released once, when the run is over.
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound) {
        ShowDriverMissingError();
        return 0;
    }
    // From here on a fan left at a fixed level by a killed or crashed run is handed back by the guardian.
    FanGuardian guardian;
    guardian.Start(platform::ProgramFolder() + "/" + kGuardianProgram, gpu::LoadedDriverLibraryPath());

    MainWindowParts parts;
    // The settings dialog, the GPU information and clock settings windows and the start-up update check
    // are handed to the main window here as they are built.
    parts.makeMonitorWindow = [](CZentroviaDlg* owner) -> CDialogBase* { return new CMonitorDlg(owner); };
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
