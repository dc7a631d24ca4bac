#include "platform/StartAtLogon.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryName = "Zentrovia.desktop";
constexpr std::string_view kExecKey = "Exec=";
// Characters that make the Desktop Entry specification quote an argument of Exec.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters escaped with a backslash inside the quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string ConfigHome() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/') return configured;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return (fs::path(home) / ".config").string();
}

// The argument as Exec quotes it; a literal "%" is doubled, as field codes start with it.
std::string QuotedArgument(const std::string& argument) {
    std::string text;
    const bool quoted = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    if (quoted) text += '"';
    for (char c : argument) {
        if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) text += '\\';
        if (c == '%') text += '%';
        text += c;
    }
    if (quoted) text += '"';
    return text;
}

// The file format's escapes of string values.
std::string EscapedString(const std::string& value) {
    std::string text;
    for (char c : value) {
        switch (c) {
            case '\\': text += "\\\\"; break;
            case '\n': text += "\\n"; break;
            case '\t': text += "\\t"; break;
            case '\r': text += "\\r"; break;
            default: text += c; break;
        }
    }
    return text;
}

std::optional<std::string> UnescapedString(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case 's': text += ' '; break;
            default: return std::nullopt;
        }
    }
    return text;
}

// The first argument of an Exec value whose string escapes are already undone.
std::optional<std::string> FirstArgument(std::string_view exec) {
    std::string argument;
    bool quoted = false;
    std::size_t i = 0;
    for (; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\') {
            if (++i == exec.size()) return std::nullopt;
            argument += exec[i];
        } else if (!quoted && c == ' ') {
            break;
        } else if (c == '%') {
            if (++i == exec.size() || exec[i] != '%') return std::nullopt;  // a field code is no path
            argument += '%';
        } else {
            argument += c;
        }
    }
    if (quoted) return std::nullopt;
    return argument;
}

}  // namespace

std::string StartAtLogonEntryPath() {
    const std::string configHome = ConfigHome();
    if (configHome.empty()) return {};
    return (fs::path(configHome) / "autostart" / kEntryName).string();
}

std::string DesktopExecValue(const std::string& program) { return EscapedString(QuotedArgument(program)); }

bool WriteStartAtLogon(const std::string& executablePath) {
    const std::string path = StartAtLogonEntryPath();
    if (path.empty() || executablePath.empty()) return false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error) return false;
    const std::string entry =
        "[Desktop Entry]\nType=Application\nName=Zentrovia\nExec=" + DesktopExecValue(executablePath) + "\n";
    return ReplaceFileAtomically(path, entry);
}

bool RemoveStartAtLogon() {
    const std::string path = StartAtLogonEntryPath();
    if (path.empty()) return true;
    std::error_code error;
    fs::remove(path, error);
    return !error;
}

std::optional<std::string> StartAtLogonProgram() {
    const std::string path = StartAtLogonEntryPath();
    if (path.empty()) return std::nullopt;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(kExecKey)) continue;
        const auto exec = UnescapedString(std::string_view(line).substr(kExecKey.size()));
        if (!exec) return std::nullopt;
        return FirstArgument(*exec);
    }
    return std::nullopt;
}

}  // namespace platform
