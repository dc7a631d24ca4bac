#pragma once

#include <functional>

#include "Zentrovia/settings/UpdateCheck.h"

class QWidget;
class SettingsAccess;

// The two ways the update check runs. The manifest is fetched on a worker thread so the window keeps
// responding; the comparison, the question and the hand-over to the updater follow on the GUI thread when
// the fetch ends. A check whose owner window goes away first is cancelled. While a check of one owner runs,
// another request of the same owner is ignored. A manifest that is not newer, or that the user refuses, is
// removed at once. In an installation of the package manager a newer version is
// only announced: the package manager brings it.

// At start-up, when the stored schedule makes it due. `settings` is the main window's document as loaded at
// start-up; `requestClose` posts the close request to the main window after the updater was started.
void RunStartupUpdateCheck(SettingsAccess& settings, QWidget& mainWindow, std::function<void()> requestClose,
                           const UpdateServer& server = BuiltInUpdateServer());

// On demand ("Check now"), whatever the schedule. After the updater was started, `closeProgram` ends the
// program through its normal close, so the settings are saved and the fan is handed back as at any close.
void CheckForUpdateNow(QWidget& page, std::function<void()> closeProgram,
                       const UpdateServer& server = BuiltInUpdateServer());
