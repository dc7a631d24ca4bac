#pragma once

#include <string_view>

// Versions are compared as the integer values of their texts, read as the programs have always read a
// decimal ("  12abc" is 12, "1.10" is 1), but with any number of digits, so no text wraps round. A text
// without a digit (empty, missing, "abc") is unreadable: it is never newer and nothing is newer than it,
// so a settings file that cannot be read never lets an update through.
bool IsNewerVersion(std::string_view installedText, std::string_view offeredText);
