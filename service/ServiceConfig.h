#pragma once

#include <optional>
#include <string>
#include <vector>

// zentroviad's one configuration file: "key = value" lines and "#" comments. The one key, allowed-groups,
// names the groups whose members may tune without asking polkit (commas or spaces between names).
struct ServiceConfig {
    std::vector<std::string> allowedGroups{"sudo"};
};

inline constexpr const char* kDefaultConfigPath = "/etc/zentrovia/zentroviad.conf";

// The file's settings; a missing file gives the defaults unless `mustExist`. Nothing, with `error` naming the
// file, the line and what is wrong, when the file cannot be used.
std::optional<ServiceConfig> ReadServiceConfig(const std::string& path, bool mustExist, std::string& error);
