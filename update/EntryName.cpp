#include "update/EntryName.h"

#include <cctype>

#include "update/ZipEntryInfo.h"

namespace {

bool HasDriveLetter(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::optional<std::string> CanonicalEntryName(const std::string& name) {
    if (name.empty() || name.size() > kMaxEntryNameBytes || name.find('\0') != std::string::npos ||
        IsSeparator(name.front()) || HasDriveLetter(name)) {
        return std::nullopt;
    }
    std::string canonical;
    for (std::size_t at = 0; at < name.size();) {
        std::size_t end = at;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        if (!canonical.empty()) canonical += '/';
        canonical += part;
    }
    if (canonical.empty()) return std::nullopt;
    return canonical;
}
