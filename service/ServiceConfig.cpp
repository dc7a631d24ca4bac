#include "service/ServiceConfig.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

std::string Trimmed(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

std::vector<std::string> Names(const std::string& value) {
    std::vector<std::string> names;
    std::string name;
    for (char c : value + ",") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

}  // namespace

std::optional<ServiceConfig> ReadServiceConfig(const std::string& path, bool mustExist, std::string& error) {
    ServiceConfig config;
    std::ifstream in(path);
    if (!in) {
        if (!mustExist && errno == ENOENT) return config;
        error = path + ": cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string text = Trimmed(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        std::size_t equals = text.find('=');
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) {
            error = where + "expected \"key = value\"";
            return std::nullopt;
        }
        std::string key = Trimmed(text.substr(0, equals));
        if (key != "allowed-groups") {
            error = where + "unknown key \"" + key + "\" (the one key is allowed-groups)";
            return std::nullopt;
        }
        config.allowedGroups = Names(text.substr(equals + 1));
    }
    return config;
}
