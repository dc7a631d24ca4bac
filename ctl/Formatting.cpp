#include "ctl/Formatting.h"

#include <charconv>
#include <cstdio>

std::string NumberText(double value) {
    char text[400];  // the longest fixed double
    // Fixed, never exponent notation: 1126000000 rather than 1.126e+09, for people and spreadsheets alike.
    const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

double ShownValue(const QuantityName& name, std::int64_t stored) {
    return static_cast<double>(stored) / name.shownPer;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\r': json += "\\r"; break;
            case '\t': json += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                    json += escaped;
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}
