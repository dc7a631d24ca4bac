#pragma once

#include <optional>
#include <string>

// The one spelling of the file an archive entry names, relative to the installation: "/" or "\" as
// separators, "." parts and repeated or trailing separators dropped ("./lib.so", "a//b/" and "A/./b" name
// "lib.so", "a/b" and "A/b"). Nothing for a name that leaves the installation or cannot be installed: empty,
// too long, absolute, with a drive letter, with a ".." part or a NUL byte.
std::optional<std::string> CanonicalEntryName(const std::string& name);
