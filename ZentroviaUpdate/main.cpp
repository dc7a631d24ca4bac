#include <QApplication>

#include "ZentroviaUpdate/CZentroviaUpdateDlg.h"
#include "platform/ProgramFolder.h"
#include "update/StagedInstall.h"
#include "update/UpdateBuildSettings.h"

// The installation is the updater's own folder, whatever folder it was started in; it becomes the current
// directory, where the window finds its picture.
int main(int argc, char** argv) {
    const std::string installation = platform::ProgramFolder();
    RecoverInterruptedUpdate(installation);
    platform::MakeProgramFolderCurrent();
    QApplication application(argc, argv);
    CZentroviaUpdateDlg window({.installation = installation, .key = BuiltInUpdateKey()});
    window.exec();
    return 0;
}
