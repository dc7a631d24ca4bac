#include <QApplication>
#include <filesystem>

#include "ZentroviaUpdate/CZentroviaUpdateDlg.h"
#include "ZentroviaUpdate/UpdateBuildSettings.h"

// The updater works in the folder it was started in: the installation folder, which the main program made
// its current directory before starting it.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::error_code error;
    CZentroviaUpdateDlg window(
        {.installation = std::filesystem::current_path(error), .key = BuiltInUpdateKey()});
    window.exec();
    return 0;
}
