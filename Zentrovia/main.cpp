#include "Zentrovia/gpu/GpuAccess.h"
#include "Zentrovia/mainwindow/ApplicationStart.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/overclock/CClockSetDlg.h"
#include "Zentrovia/settings/UpdateCheckRunner.h"
#include "ZentroviaUpdate/StagedInstall.h"
#include "platform/ProgramFolder.h"

int main(int, char** argv) {
    // The driver is connected here, before anything else runs, and released once, when the run is over.
    if (InitGpuAccess(g_gpuAccess).code == driver::kLibraryNotFound) {
        ShowDriverMissingError();
        return 0;
    }

    MainWindowParts parts;
    // The settings dialog and the GPU information window are handed to the main window here as they are
    // built.
    parts.makeClockWindow = [](CZentroviaDlg* owner) -> ClockSettingsWindow* {
        return new CClockSetDlg(owner, owner->fanControl());
    };
    parts.makeMonitorWindow = [](CZentroviaDlg* owner) -> CDialogBase* { return new CMonitorDlg(owner); };
    parts.runStartupUpdateCheck = [](SettingsAccess& settings, CZentroviaDlg& owner) {
        RunStartupUpdateCheck(settings, owner,
                              [&owner] { owner.PostWindowMessage(platform::WM_CLOSE, 0, 0); });
    };
    RemoveUpdateLeftovers(platform::ProgramFolder());
    const int exitCode = RunZentrovia(argv[0], std::move(parts));

    ReleaseGpuAccess();
    return exitCode;
}
