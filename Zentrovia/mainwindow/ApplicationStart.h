#pragma once

#include "Zentrovia/mainwindow/CZentroviaDlg.h"

// The start-up error when no driver library loads; the program then ends with code 0.
void ShowDriverMissingError();

// The program's whole run once the driver is connected: the application object (given only the program
// name: the program takes no arguments, so Qt's own -display, -platform ... do not act either), the
// installation folder as the current directory, the main window until it closes. A termination signal
// (TERM, INT, HUP) and the loss of the X display close the main window through its normal close handling.
// Returns the exit code.
int RunZentrovia(const char* programName, MainWindowParts parts);
