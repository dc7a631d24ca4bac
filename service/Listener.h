#pragma once

#include <string>

// The listening socket: the one systemd passes (socket activation), else a socket of our own at `path`, mode
// 0666 so that credentials alone decide. A socket file left by a dead service is removed first; one that a
// live service answers on is left alone and refused. -1 with `error` when there is none.
int OpenListener(const std::string& path, std::string& error);
