#include "Zentrovia/mainwindow/ApplicationStart.h"

#include <QApplication>
#include <cstdlib>

#include "platform/MessageBox.h"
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

// The windows repaint small areas several times a second. Through shared memory each frame first waits for a
// round trip to the X server; sent in the request it does not, which takes about a quarter off the idle main
// window's CPU time (mainwindow_idle_bench). A user's own choice stands.
void PushFramesInRequests() { setenv("QT_XCB_NO_MITSHM", "1", 0); }

// When the X connection breaks (the session ends), Qt's platform plugin ends the process with exit(), past
// the event loop: the close handling then runs from the exit handlers.
CZentroviaDlg* runningMainWindow = nullptr;

void CloseOnDisplayLoss() {
    if (runningMainWindow != nullptr) runningMainWindow->SaveAndCleanUp();
}

}  // namespace

void ShowDriverMissingError() {
    platform::MessageBoxRequest request;
    request.text =
        "The program can not start, your graphics card does not support or need to install the latest NVIDIA "
        "drivers";
    request.caption = "Error";
    request.icon = platform::MessageIcon::Error;
    request.buttons = platform::MessageButtons::Ok;
    platform::ShowMessageBox(request);
}

int RunZentrovia(const char* programName, MainWindowParts parts) {
    PreferX11();
    PushFramesInRequests();
    int argumentCount = 1;
    char* arguments[] = {const_cast<char*>(programName), nullptr};
    QApplication application(argumentCount, arguments);
    // Hiding to the notification area or closing a message box must not end the run; only the main
    // window's close handling does.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::MakeProgramFolderCurrent();

    auto mainWindow = std::make_unique<CZentroviaDlg>(std::move(parts));
    platform::TerminationSignals termination([&] {
        if (mainWindow) mainWindow->PostWindowMessage(platform::WM_CLOSE, 0, 0);
    });
    runningMainWindow = mainWindow.get();
    static const bool registered = std::atexit(CloseOnDisplayLoss) == 0;
    (void)registered;

    mainWindow->OnInitDialog();
    const int exitCode = QApplication::exec();
    runningMainWindow = nullptr;
    mainWindow.reset();
    return exitCode;
}
