#include "Zentrovia/mainwindow/ApplicationStart.h"

#include <QApplication>
#include <cstdlib>

#include "platform/ProgramFolder.h"
#include "platform/TerminationSignals.h"

namespace {

// Wayland lets no client place its windows, and the main window moves its owned windows to exact screen
// positions: ask for X11 (XWayland) unless the user chose a platform.
void PreferX11() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("WAYLAND_DISPLAY") != nullptr &&
        std::getenv("DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

}  // namespace

int RunZentrovia(int argc, char** argv, MainWindowParts parts) {
    PreferX11();
    QApplication application(argc, argv);
    // Hiding to the notification area or closing a message box must not end the run; only the main
    // window's close handling does.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::MakeProgramFolderCurrent();

    auto mainWindow = std::make_unique<CZentroviaDlg>(std::move(parts));
    platform::TerminationSignals termination([&] {
        if (mainWindow) mainWindow->PostWindowMessage(platform::WM_CLOSE, 0, 0);
    });
    mainWindow->OnInitDialog();
    const int exitCode = QApplication::exec();
    mainWindow.reset();
    return exitCode;
}
