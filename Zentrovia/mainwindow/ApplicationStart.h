#pragma once

#include "Zentrovia/mainwindow/CZentroviaDlg.h"

// The program's whole run after the driver connection: the application object, the installation folder as
// the current directory, the main window until it closes. A termination signal closes the main window
// through its normal close handling. Returns the exit code.
int RunZentrovia(int argc, char** argv, MainWindowParts parts);
