#include "core/SettingValues.h"

#include <climits>

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int DecimalSetting(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

bool FlagSetting(std::string_view text, FlagForm form) {
    if (form == FlagForm::ReadAsDecimal) return DecimalSetting(text) != 0;
    return text != "0";
}

std::string_view FlagText(bool on) { return on ? "1" : "0"; }

std::string DecimalText(int value) { return std::to_string(value); }
