#pragma once

#include <string>

// Makes sure the folder `path` exists, creating every missing level. Only absolute paths are accepted. True
// when the path exists afterwards (an existing file of that name counts, as the caller will find out when
// it writes below it).
bool EnsureFolderPath(const std::string& path);
