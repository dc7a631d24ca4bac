#include "platform/InstalledPackages.h"

#include <string>

#include "platform/StartProgram.h"

namespace platform {

namespace {

// dpkg-query takes a path with wildcard characters as a pattern; escaped, they match only themselves.
std::string LiteralPattern(const std::string& path) {
    std::string pattern;
    for (char c : path) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

bool PackageManagerListsFile(const std::filesystem::path& file) {
    return RunQuietlyToEnd({"dpkg-query", "--search", LiteralPattern(file.string())}) == 0;
}

}  // namespace platform
