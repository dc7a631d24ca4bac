#pragma once

// Where a user's files live, by one rule: in the installation folder while the user can write to it (an
// installation of one's own, such as ./run lays out), otherwise in the user's XDG folders (a package under
// /opt). Formats are the same either way.
//
//   settings ("Zentrovia.xml"):                     $XDG_CONFIG_HOME/zentrovia, default ~/.config/zentrovia
//   state (simulated card state and journal, log):  $XDG_STATE_HOME/zentrovia, default
//   ~/.local/state/zentrovia
//
// Plain C++ with no Qt, so the simulated card can use it too.

#include <filesystem>
#include <string>

namespace platform {

enum class UserFileKind { Settings, State };

// Whether the user can write to the installation folder `installation`: the one rule's test.
bool UserCanWriteTo(const std::filesystem::path& installation);

// `installation` itself when writable, otherwise the XDG folder of `kind`, created if missing.
std::filesystem::path UserFolder(UserFileKind kind, const std::filesystem::path& installation);

// An absolute `name` unchanged; a relative one in UserFolder(kind, current directory). The program makes its
// installation folder the current directory at start.
std::string UserFilePath(UserFileKind kind, const std::string& name);

// The user's copy of a shipped file of the installation (the current directory): UserFilePath(kind, name),
// first copied there from the installation's file when it is elsewhere and does not exist yet.
std::string SeededUserFile(UserFileKind kind, const std::string& name);

}  // namespace platform
