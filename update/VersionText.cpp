#include "update/VersionText.h"

#include <optional>

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct VersionNumber {
    bool negative = false;
    std::string_view digits;  // without leading zeros; empty for zero
};

std::optional<VersionNumber> ReadVersionNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    VersionNumber number;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';
    const std::size_t first = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == first) return std::nullopt;
    std::size_t significant = first;
    while (significant < at && text[significant] == '0') ++significant;
    number.digits = text.substr(significant, at - significant);
    if (number.digits.empty()) number.negative = false;
    return number;
}

// Magnitudes as digit strings without leading zeros: the longer is the greater, else the text order decides.
int CompareMagnitudes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

bool IsNewerVersion(std::string_view installedText, std::string_view offeredText) {
    const auto installed = ReadVersionNumber(installedText);
    const auto offered = ReadVersionNumber(offeredText);
    if (!installed || !offered) return false;
    if (installed->negative != offered->negative) return installed->negative;
    const int magnitude = CompareMagnitudes(offered->digits, installed->digits);
    return installed->negative ? magnitude < 0 : magnitude > 0;
}
