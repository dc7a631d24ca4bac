#pragma once

#include <optional>
#include <string>

namespace platform {

// The per-user start-at-logon entry "Zentrovia": the XDG autostart file
// $XDG_CONFIG_HOME/autostart/Zentrovia.desktop (~/.config when the variable is unset, empty or relative),
// whose Exec line starts the given executable. Empty when no home folder is known either.
std::string StartAtLogonEntryPath();

// Writes the entry atomically, creating the autostart folder when needed; false on any failure.
bool WriteStartAtLogon(const std::string& executablePath);
// False when an entry is there and cannot be removed.
bool RemoveStartAtLogon();

// The program the entry starts, with the Exec line's quoting undone; nothing when there is no entry or its
// Exec line cannot be read.
std::optional<std::string> StartAtLogonProgram();

// The Exec value that starts `program` without arguments: quoted as the Desktop Entry specification asks
// when it holds a reserved character, with the string escapes of the file format applied on top.
std::string DesktopExecValue(const std::string& program);

}  // namespace platform
