#include "Zentrovia/gpu/GpuAccessStartup.h"
#include "Zentrovia/mainwindow/ApplicationStart.h"
#include "Zentrovia/mainwindow/CGpuInfoDlg.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/settings/UpdateCheckRunner.h"
#include "ZentroviaUpdate/StagedInstall.h"
#include "platform/ProgramFolder.h"

// Built with the static objects, before main: connects to the driver, or shows the start-up error and ends
// the process with code 0 when no driver library loads.
static GpuAccessStartup gpuAccessStartup;

int main(int argc, char** argv) {
    MainWindowParts parts;
    // The settings dialog, the GPU information, clock settings and monitor windows and the start-up update
    // check are handed to the main window here as they are built.
    parts.makeGpuInfoWindow = [](CZentroviaDlg* owner) -> CDialogBase* { return new CGpuInfoDlg(*owner); };
    parts.makeMonitorWindow = [](CZentroviaDlg* owner) -> CDialogBase* { return new CMonitorDlg(owner); };
    parts.runStartupUpdateCheck = [](SettingsAccess& settings, CZentroviaDlg& owner) {
        RunStartupUpdateCheck(settings, owner,
                              [&owner] { owner.PostWindowMessage(platform::WM_CLOSE, 0, 0); });
    };
    RemoveUpdateLeftovers(platform::ProgramFolder());
    return RunZentrovia(argc, argv, std::move(parts));
}
