#pragma once

#include <string>

// The text of one element of the update manifest file; empty when the file cannot be read or lacks the
// element. Each element is read in an access of its own, since an access ends at the first missing element.
std::string ManifestElementText(const std::string& manifestFile, const char* elementPath);

// True when the file loads as an XML document.
bool ManifestLoads(const std::string& manifestFile);
